// tesmar glass: the view agrees with the glass run on the raster that `tesmar show` writes
// unstretched and uninverted, the stamped JPEG lands under the name asked, refusals in one line.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/analysis/glass.h"
#include "viewer/display/picture_files.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::TempDir;
using namespace tesmar;

// A stored rectangle around 10 E 20 N, large enough for whole glass areas.
synth::SyntheticScene wideScene() {
    // Rows 2300 to 2800 and columns 1500 to 2100 give room for a whole glass area around 10 E 20
    // N.
    synth::SyntheticScene s;
    s.south = 2300;
    s.north = 2800;
    s.east = 1500;
    s.west = 2100;
    return s;
}

// A rectangle smaller than the glass's area.
synth::SyntheticScene smallScene() {
    // Rows 2520 to 2615 and columns 1470 to 1560 give a picture narrower or shorter than the
    // glass's 240 by 192 area.
    synth::SyntheticScene s;
    s.south = 2520;
    s.north = 2615;
    s.east = 1470;
    s.west = 1560;
    return s;
}

// The raster under a south-up picture written without stretch or inversion.
std::unique_ptr<display::Raster> rasterOf(const display::Image24& picture) {
    // Both axes are flipped: picture pixel (x, y) goes to row height-1-y, column width-1-x, so on
    // a 4 by 3 picture pixel (0, 0) lands at row 2, column 3.
    auto g = std::make_unique<display::Raster>();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int p = 0; p < 3; ++p)
                g->at(p, picture.height - 1 - y, picture.width - 1 - x) = picture.pixel(x, y)[p];
    return g;
}

TEST(GlassCommand, ViewAgreesWithTheGlassOnTheRasterOfShow) {
    TempDir dir;
    const auto wide = dir.native("wide.nat", wideScene()).string();
    const auto small = dir.native("small.nat", smallScene()).string();
    // Each case pairs the glass's command-line options with the settings expected to come from
    // them. The fourth case passes only --bigger 2, yet expects smoother 3, the value the command
    // takes by default. inverted is true for the channel 9 pictures only.
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> picture;  // the options of show
        int x, y;
        std::vector<std::string> glass;  // the glass's own options
        analysis::GlassSettings settings;
        bool inverted;
    } cases[] = {
        {"infrared", wide, {"--channel", "9"}, 400, 300, {}, {}, true},
        {"composite",
         wide,
         {"--kind", "composite", "--rgb", "9", "10", "7"},
         100,
         450,
         {"--bigger", "1", "--smoother", "5", "--more-contrast"},
         {1, 5, true},
         false},
        {"visible, zoomed",
         wide,
         {"--channel", "1", "--zoom", "200", "200"},
         20,
         20,
         {"--bigger", "4", "--smoother", "4"},
         {4, 4, false},
         false},
        {"picture smaller than the area",
         small,
         {"--channel", "9"},
         10,
         10,
         {"--bigger", "2"},
         {2, 3, false},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto picturePng = (dir / "picture.png").string();
        const auto viewPng = (dir / "view.png").string();
        // Both commands get the same file, centre and picture options. --no-stretch and
        // --not-inverted make the PNG of `show` hold the raster bytes unchanged, apart from
        // orientation.
        std::vector<std::string> common{c.file, "--centre",     "10",
                                        "20",   "--no-stretch", "--not-inverted"};
        common.insert(common.end(), c.picture.begin(), c.picture.end());

        std::vector<std::string> show{"show"};
        show.insert(show.end(), common.begin(), common.end());
        show.insert(show.end(), {"--out", picturePng});
        const auto shown = runTesmar(show);
        ASSERT_EQ(shown.code, 0) << shown.err;

        std::vector<std::string> glass{"glass"};
        glass.insert(glass.end(), common.begin(), common.end());
        // The click position and the view's output file are glass-only options, added after the
        // shared ones.
        glass.insert(glass.end(),
                     {"--at", std::to_string(c.x), std::to_string(c.y), "--out", viewPng});
        glass.insert(glass.end(), c.glass.begin(), c.glass.end());
        const auto looked = runTesmar(glass);
        ASSERT_EQ(looked.code, 0) << looked.err;
        const auto j = jsonOut(looked.out);

        const auto picture = display::readPng(picturePng);
        ASSERT_TRUE(picture) << picture.error();
        const auto g = rasterOf(*picture);
        // The geometry spans the whole picture, so the last row and column are the height and
        // width less one.
        display::PictureGeometry geometry;
        geometry.width = picture->width;
        geometry.height = picture->height;
        geometry.lastRow = picture->height - 1;
        geometry.lastCol = picture->width - 1;
        // The expected result comes from running the glass directly on the raster rebuilt from the
        // picture of `show`.
        const auto expected =
            analysis::runGlass({*g, geometry, 1, c.inverted}, c.x, c.y, c.settings);
        ASSERT_TRUE(expected) << expected.error();

        EXPECT_EQ(j["i_st"], expected->area.firstRow);
        EXPECT_EQ(j["j_st"], expected->area.firstColumn);
        // The reported block is twice the smoothing, for example 10 for --smoother 5.
        EXPECT_EQ(j["block"], 2 * c.settings.smoother);
        EXPECT_EQ(j["inverted"], c.inverted);
        const auto& o = j["outline"];
        EXPECT_EQ(o["x1"], expected->outline.x1);
        EXPECT_EQ(o["y1"], expected->outline.y1);
        EXPECT_EQ(o["x2"], expected->outline.x2);
        EXPECT_EQ(o["y2"], expected->outline.y2);
        EXPECT_TRUE(j["lon"].is_number());
        EXPECT_TRUE(j["lat"].is_number());
        // When the picture is narrower than 240 or shorter than 192, the area must start at row 0,
        // column 0.
        if (picture->width < 240 || picture->height < 192) {
            EXPECT_EQ(j["i_st"], 0);
            EXPECT_EQ(j["j_st"], 0);
        }

        const auto view = display::readPng(viewPng);
        ASSERT_TRUE(view) << view.error();
        // The view is 240 by 192 times bigger; for example, --bigger 4 gives 960 by 768. Its bytes
        // must equal the directly computed view.
        EXPECT_EQ(view->width, 240 * c.settings.bigger);
        EXPECT_EQ(view->height, 192 * c.settings.bigger);
        EXPECT_TRUE(view->rgb == expected->view.rgb);
    }
}

TEST(GlassCommand, SavesTheStampedViewUnderTheNameAsked) {
    TempDir dir;
    const auto file = dir.native("wide.nat", wideScene()).string();
    const struct {
        const char* name;
        const char* written;
    } cases[] = {
        {"glass", "glass.jpg"},
        {"glass.jpg", "glass.jpg"},
        {"Glass.JPG", "Glass.JPG"},
    };
    // A name without an extension gets .jpg. A name that already ends in .jpg, in either case, is
    // kept as written and not given a second extension.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = runTesmar({"glass", file, "--channel", "9", "--centre", "10", "20", "--at",
                                  "200", "200", "--out", (dir / "view.png").string(), "--save",
                                  (dir / c.name).string(), "--bigger", "2"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(jsonOut(r.out)["saved"], (dir / c.written).string());
        const auto jpeg = display::readJpeg(dir / c.written);
        ASSERT_TRUE(jpeg) << jpeg.error();
        // 480 by 384 is the 240 by 192 view at --bigger 2.
        EXPECT_EQ(jpeg->width, 480);
        EXPECT_EQ(jpeg->height, 384);
        // Each saved JPEG is removed, so the final listing shows whether any case wrote a file
        // under some other name.
        std::filesystem::remove(dir / c.written);
    }
    EXPECT_EQ(testing_support::namesIn(dir.path()),
              (std::vector<std::string>{"view.png", "wide.nat"}));
}

TEST(GlassCommand, RefusesInOneLine) {
    TempDir dir;
    const auto file = dir.native("wide.nat", wideScene()).string();
    const auto view = (dir / "view.png").string();
    const struct {
        const char* what;
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {"missing file",
         {(dir / "missing.nat").string(), "--channel", "9", "--centre", "10", "20", "--at", "1",
          "1", "--out", view},
         1,
         ""},
        {"reduced resolution",
         {file, "--channel", "9", "--centre", "10", "20", "--scope", "2", "--at", "1", "1", "--out",
          view},
         1,
         "low resolution"},
        {"off the picture",
         {file, "--channel", "9", "--centre", "10", "20", "--at", "1279", "0", "--out", view},
         1,
         "outside the picture"},
        {"view into no folder",
         {file, "--channel", "9", "--centre", "10", "20", "--at", "1", "1", "--out",
          (dir / "none" / "v.png").string()},
         1,
         ""},
        {"save into no folder",
         {file, "--channel", "9", "--centre", "10", "20", "--at", "1", "1", "--out", view, "--save",
          (dir / "none" / "v").string()},
         1,
         ""},
        {"too big",
         {file, "--channel", "9", "--centre", "10", "20", "--at", "1", "1", "--out", view,
          "--bigger", "5"},
         2,
         ""},
        {"too smooth",
         {file, "--channel", "9", "--centre", "10", "20", "--at", "1", "1", "--out", view,
          "--smoother", "6"},
         2,
         ""},
        {"no point", {file, "--channel", "9", "--centre", "10", "20", "--out", view}, 2, ""},
        {"half a point",
         {file, "--channel", "9", "--centre", "10", "20", "--out", view, "--at", "1"},
         2,
         ""},
        {"no view", {file, "--channel", "9", "--centre", "10", "20", "--at", "1", "1"}, 2, ""},
    };
    // An empty says is found at position 0, so those cases check only the exit code and the
    // one-line message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"glass"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = runTesmar(args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_TRUE(testing_support::saidInOneLine(r));
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // No failed write may leave behind the folder it was asked to write into.
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

}  // namespace
