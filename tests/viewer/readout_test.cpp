// The mouse read-out of the viewer over pictures of real files: the count it tells is the one
// stored in the file under the pointer, whatever was burnt into the picture there.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/support/json_out.h"
#include "tests/support/tesmar_run.h"
#include "tests/support/viewer_station.h"
#include "viewer/display/overlays.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/point_value.h"
#include "viewer/viewer.h"

namespace {

namespace fs = std::filesystem;

std::string celsius(double kelvin) {
    char text[64];
    std::snprintf(text, sizeof text, "Brightness T: %.1f °C", kelvin - 273.15);
    return text;
}

std::string decimals(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

// A VIS/IR coast mask with the bit of one grid line and column set.
fs::path coastMaskAt(const fs::path& dir, int line, int column) {
    const auto p = dir / "coastline_m11.bmp";
    std::string bytes(62 + 464 * 3712, '\0');
    const int bit = 3711 - column;
    bytes[static_cast<std::size_t>(62 + 464 * line + bit / 8)] =
        static_cast<char>(0x80 >> (bit % 8));
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

struct Readout : testing_support::ViewerStation {
    fs::path file;
    void open(const synth::SyntheticScene& s) {
        file = dir.native("scene.nat", s);
        ASSERT_TRUE(viewer.abrefiche_secre(file));
    }
    // `slider` 5 shows every stored pixel, 4 every second, down to 1, every fifth.
    void show(const char* channel, int slider, double lon = 0, double lat = 0) {
        viewer.controls.channel = channel;
        viewer.controls.scopeSlider = slider;
        viewer.controls.lon = decimals(lon);
        viewer.controls.lat = decimals(lat);
        viewer.nomcan();
        ASSERT_TRUE(viewer.geogracr());
    }
};

TEST(Readout, OverABurntInCoastTellsTheFileNotTheMark) {
    // Channel 9 holds a cloud top of -19 C everywhere; one cell is a coast cell.
    Readout f;
    auto scene = testing_support::smallStandard(1700, 2000);
    scene.content = synth::Content::Uniform;
    scene.uniformCounts.fill(400);
    const auto cloud = synth::countForTemperature(scene, 9, 254.15);
    scene.uniformCounts[8] = cloud;
    f.open(scene);
    for (const int slider : {5, 2}) {
        SCOPED_TRACE(slider);
        f.show("9", slider);
        const int x = 300, y = f.viewer.picture.height / 2;
        const auto where = f.viewer.readtem(x, y);
        f.viewer.coastBitmap = coastMaskAt(f.dir.path(), where.line, where.column);
        f.viewer.controls.coastLines = true;
        f.show("9", slider);
        ASSERT_EQ(f.viewer.cellBytes(x, y)[0], tesmar::display::kCoastValue);

        const auto t = f.viewer.readtem(x, y);
        ASSERT_EQ(t.line, where.line);
        ASSERT_EQ(t.column, where.column);
        EXPECT_EQ(t.countText, std::to_string(cloud));
        // The value tesmar value gives at that point, in the read-out's words.
        const auto p = tesmar::pointValue(f.viewer.scene, 9, t.lon, t.lat);
        ASSERT_TRUE(p.ok()) << p.error();
        EXPECT_EQ(p->line, t.line);
        EXPECT_EQ(p->column, t.column);
        EXPECT_EQ(p->count, cloud);
        EXPECT_EQ(t.valueText, celsius(p->value));
        EXPECT_NEAR(p->value - 273.15, -19.0, 0.15);
        // Not the temperature of the mark's byte taken for a count.
        const auto& cal = f.viewer.scene.calibration[8];
        EXPECT_NE(t.valueText, celsius(tesmar::calib::brightnessTemperature(
                                   9, cal, 4 * tesmar::display::kCoastValue)));

        const auto run =
            testing_support::runTesmar({"value", f.file.string(), "--channel", "9", "--lon",
                                        decimals(t.lon), "--lat", decimals(t.lat)});
        ASSERT_EQ(run.code, 0) << run.err;
        const auto j = testing_support::jsonOut(run.out);
        EXPECT_EQ(j["line"], t.line);
        EXPECT_EQ(j["column"], t.column);
        EXPECT_EQ(j["count"], cloud);
        EXPECT_EQ(celsius(j["value"].get<double>()), t.valueText);
        f.viewer.controls.coastLines = false;
    }
}

TEST(Readout, TellsTheCountStoredUnderThePointer) {
    // Every count of the pattern names its channel, line and pixel: a read-out of the wrong
    // cell, or of count div 4 x 4, shows at once.
    Readout f;
    f.open(testing_support::smallStandard(1700, 2000));
    const auto& s = f.viewer.scene;
    const struct {
        const char* name;
        const char* channel;
        int slider;
        int zooms;  // zoomed in this many times around the middle
    } cases[] = {
        {"full resolution", "9", 5, 0}, {"every fourth pixel", "9", 2, 0},
        {"zoomed twice", "5", 5, 2},    {"HRV", "12", 5, 0},
        {"HRV zoomed", "12", 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.show(c.channel, c.slider);
        for (int i = 0; i < c.zooms; ++i) {
            f.viewer.clickposx = 460;
            f.viewer.clickposy = f.viewer.picture.height / 2;
            ASSERT_TRUE(f.viewer.zoomin());
        }
        const bool hrv = std::string(c.channel) == "12";
        const int w = f.viewer.picture.width, h = f.viewer.picture.height;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w / 7, h / 3},
                                   std::pair{w - 1, h - 1}, std::pair{w / 2, h / 2}}) {
            const auto t = f.viewer.readtem(x, y);
            ASSERT_TRUE(t.inside);
            const int u = t.line - s.sol;
            // The count is that of the cell shown there (its byte is count div 4; a zoomed
            // picture smooths its cells) ...
            ASSERT_FALSE(t.countText.empty());
            const int count = std::stoi(t.countText);
            if (c.zooms == 0) {
                EXPECT_EQ(count / 4, f.viewer.cellBytes(x, y)[0]) << x << "," << y;
            }
            // ... and the one stored at the line and column told.
            if (hrv) {
                const int pixel = t.column - f.viewer.window.visof;
                bool stored = false;
                for (int i = 0; i < 3; ++i)
                    stored = stored || count == synth::patternCount(12, 3 * u + i, pixel);
                EXPECT_TRUE(stored) << x << "," << y;
            } else {
                EXPECT_EQ(count, synth::patternCount(std::stoi(c.channel), u, t.column - s.eac))
                    << x << "," << y;
            }
            const auto kelvinOrAlbedo = t.valueText.substr(0, t.valueText.find(':'));
            EXPECT_EQ(kelvinOrAlbedo, hrv ? "Albedo" : "Brightness T") << t.valueText;
        }
    }
}

TEST(Readout, HrvSubLinesGoSouthToNorthUpThePicture) {
    Readout f;
    f.open(testing_support::smallStandard(1700, 2000));
    f.show("12", 5);
    const auto& s = f.viewer.scene;
    // Three picture rows that show one VIS/IR line: the lowest is its southern HRV line.
    int y = 60;
    while (f.viewer.readtem(10, y).line == f.viewer.readtem(10, y + 1).line) ++y;
    // Rows y + 1 to y + 3 show one line, southernmost at the bottom.
    const auto north = f.viewer.readtem(10, y + 1), south = f.viewer.readtem(10, y + 3);
    ASSERT_EQ(north.line, south.line);
    const int u = north.line - s.sol, pixel = north.column - f.viewer.window.visof;
    EXPECT_EQ(south.countText, std::to_string(synth::patternCount(12, 3 * u, pixel)));
    EXPECT_EQ(north.countText, std::to_string(synth::patternCount(12, 3 * u + 2, pixel)));
}

TEST(Readout, NothingToTellOfEnhancedOrForeignCells) {
    Readout f;
    f.open(testing_support::smallStandard(1700, 2000));
    f.show("9", 5);
    ASSERT_FALSE(f.viewer.readtem(100, 100).countText.empty());
    // Height-focus shows enhanced counts.
    f.viewer.controls.heightFocus = true;
    f.show("9", 5);
    auto t = f.viewer.readtem(100, 100);
    EXPECT_TRUE(t.countText.empty());
    EXPECT_TRUE(t.valueText.empty());
    EXPECT_FALSE(t.lonText.empty());
    f.viewer.controls.heightFocus = false;
    f.show("9", 5);
    // Another channel typed in the entry: the picture is still channel 9.
    f.viewer.controls.channel = "5";
    f.viewer.nomcan();
    t = f.viewer.readtem(100, 100);
    EXPECT_EQ(t.countText, std::to_string(synth::patternCount(9, t.line - f.viewer.scene.sol,
                                                              t.column - f.viewer.scene.eac)));
    // Another file opened: the picture is not of it.
    auto other = testing_support::smallStandard(1700, 2000);
    ASSERT_TRUE(f.viewer.abrefiche_secre(f.dir.native("other.nat", other)));
    t = f.viewer.readtem(100, 100);
    EXPECT_TRUE(t.countText.empty());
    EXPECT_FALSE(t.lineText.empty());
}

}  // namespace
