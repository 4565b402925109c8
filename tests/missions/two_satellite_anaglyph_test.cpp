/*
 * Tests for the two-satellite anaglyph: finding a slot's two sources (a Native file 30 minutes
 * older under "nats" and a Meteosat-7 folder named after the 15-minute slot plus "_5"), the
 * Meteosat-7 segment names and red channel, and the drawn planes. The fixture writes synthetic
 * Native scenes in SetUp, and each test writes a Meteosat-7 image before drawing. Every plane is
 * then checked cell by cell against values recomputed from the synthetic pattern functions,
 * through the same window, offsets and navigation the drawing uses.
 */
#include "viewer/missions/two_satellite_anaglyph.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "tools/synth/lrit_writer.h"
#include "tools/synth/native_writer.h"
#include "viewer/missions/lrit_mapping.h"

namespace {

namespace fs = std::filesystem;
using namespace tesmar::missions;
using tesmar::display::Raster;

using testing_support::TempDir;

// Writes one byte so the file exists; only its presence matters to the source search.
void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

// Only the 30-minute Native file for 23:45 and the folder for 00:00 are made, so only the 00:15
// slot finds both sources.
TEST(TwoSatelliteAnaglyph, SourcesOfASlot) {
    TempDir dir;
    touch(dir.path() / "nats" / "201912112345.nat");
    fs::create_directories(dir.path() / "201912120000_5");
    const struct {
        std::string bsc;
        bool made;
        std::string t15, t30;
    } cases[] = {
        {"201912120015", true, "201912120000", "201912112345"},  // across midnight
        {"201912120045", false, "201912120030", "201912120015"},  // no sources
        {"201912120030", false, "", ""},                          // not a minute 15 or 45
        {"20191212001", false, "", ""},
        {"2019121200x5", false, "", ""},
    };
    // A slot at minute 45 still names its t15 and t30 when its files are missing; a malformed slot
    // or one at another minute leaves both empty.
    for (const auto& c : cases) {
        const auto s = twoSatelliteSources(dir.path(), c.bsc);
        EXPECT_EQ(s.reason.empty(), c.made) << c.bsc << ": " << s.reason;
        EXPECT_EQ(s.t15, c.t15) << c.bsc;
        EXPECT_EQ(s.t30, c.t30) << c.bsc;
    }
    // The Native file alone, or the folder alone, is not enough.
    fs::remove_all(dir.path() / "201912120000_5");
    // With only the Native file left, the reason names the missing Meteosat-7 side.
    EXPECT_NE(twoSatelliteSources(dir.path(), "201912120015").reason.find("Meteosat-7"), std::string::npos);
}

// The names looked for are those of the broadcast, as the reception processor leaves them.
TEST(TwoSatelliteAnaglyph, SegmentNamesAreTheBroadcastNames) {
    // Visible and infrared names differ only in the "00_7" or "11_5" field and the six-digit
    // segment number.
    EXPECT_EQ(meteosat7SegmentName(true, 7, "201912120000"),
              "L-000-MTP___-MET7________-00_7_057E-000007___-201912120000-__");
    EXPECT_EQ(meteosat7SegmentName(false, 3, "201912120000"),
              "L-000-MTP___-MET7________-11_5_057E-000003___-201912120000-__");
    // Visible images have 10 segments and infrared ones 5; each name must equal the synthetic LRIT
    // writer's, so the drawing finds the files the fixture writes.
    for (const bool visible : {true, false}) {
        synth::LritImageRequest r;
        r.family = visible ? "meteosat7-visible" : "meteosat7-infrared";
        r.slot = "201912120000";
        for (int k = 1; k <= (visible ? 10 : 5); ++k)
            EXPECT_EQ(meteosat7SegmentName(visible, k, r.slot), *lritSegmentName(r, k)) << k;
    }
    // For channel 12 the visible case gives 2 and the infrared case 9; a visible channel 3 stays
    // 3.
    EXPECT_EQ(twoSatelliteRedChannel(true, 12), 2);
    EXPECT_EQ(twoSatelliteRedChannel(false, 12), 9);
    EXPECT_EQ(twoSatelliteRedChannel(true, 3), 3);
}

// A loaded scene over one rectangle, the file of 30 minutes before over a larger one (other
// offsets), and a Meteosat-7 pattern image: every cell must pair the right MSG pixel with the
// Meteosat-7 pixel the family's mapping gives.
class TwoSatellitePlanes : public ::testing::Test {
protected:
    TempDir dir;
    tesmar::NativeScene loaded, source;
    std::string t15 = "201912120000";

    // The older scene covers a larger rectangle than the loaded one, so its line and column
    // offsets differ and sourceCount must shift by them.
    void SetUp() override {
        synth::SyntheticScene now;
        now.time = "201912120015";
        now.south = 1800, now.north = 2300, now.east = 800, now.west = 1500;
        ASSERT_TRUE(synth::writeNative(now, dir.path() / "now.nat"));
        synth::SyntheticScene before = now;
        before.time = "201912112345";
        fs::create_directories(dir.path() / "nats");
        before.south = 1700, before.north = 2400, before.east = 700, before.west = 1600;
        ASSERT_TRUE(synth::writeNative(before, dir.path() / "nats" / "201912112345.nat"));
        // A file of 30 minutes before that ends south of the window.
        before.north = 2100;
        ASSERT_TRUE(synth::writeNative(before, dir.path() / "short_of_the_window.nat"));
        loaded = *tesmar::readNativeHeader(dir.path() / "now.nat");
        source = *tesmar::readNativeHeader(dir.path() / "nats" / "201912112345.nat");
    }

    // Segments in drop are left unwritten. The files go into the folder the request's meteosat7Dir
    // points at.
    void writeMeteosat7(bool visible, std::set<int> drop = {}) {
        synth::LritImageRequest r;
        r.family = visible ? "meteosat7-visible" : "meteosat7-infrared";
        r.slot = t15;
        r.drop = std::move(drop);
        ASSERT_TRUE(synth::writeLritImage(dir.path() / (t15 + "_5"), r));
    }

    // The window comes from the loaded scene centred at lon and lat, while the counts are read
    // from the older source file.
    TwoSatelliteRequest request(bool visible, int channel, double lon = 30, double lat = 10) {
        TwoSatelliteRequest r;
        r.visible = visible;
        r.channel = channel;
        r.source = source;
        tesmar::WindowRequest w;
        w.fi = lon, w.la = lat, w.scopeSlider = 4, w.gsize = 40, w.gsizev = 30, w.ncha = channel;
        r.window = tesmar::leedatos(loaded, {}, w);
        r.sol = loaded.sol, r.eac = loaded.eac;
        r.meteosat7Dir = dir.path() / (t15 + "_5");
        r.t15 = t15;
        return r;
    }

    // The Meteosat-7 sample a cell shows, or nothing off its image.
    std::optional<unsigned> meteosat7Sample(bool visible, const TwoSatelliteRequest& r, int row, int col) {
        const auto& f = lritFamily(visible ? LritFamilyId::Meteosat7Visible : LritFamilyId::Meteosat7Infrared);
        // u and i are full-image line and column: the window's first line and column plus the cell
        // index times the degradation step.
        const int u = r.window.fil + row * r.window.degra, i = r.window.fic + col * r.window.degra;
        const auto geo = tesmar::nav::lintogeo(u + r.sol, i + r.eac, r.nav);
        if (!geo) return std::nullopt;
        const auto p = geoToImage(f, *geo);
        if (!p) return std::nullopt;
        return synth::lritPatternSample(f, p->line / 500 + 1, p->line % 500, p->pixel);
    }
    // The count of the file of 30 minutes before at a cell, through its own offsets.
    unsigned sourceCount(int channel, const TwoSatelliteRequest& r, int row, int col) {
        const int u = r.window.fil + row * r.window.degra + loaded.sol - source.sol;
        const int i = r.window.fic + col * r.window.degra + loaded.eac - source.eac;
        return synth::patternCount(channel, u, i);
    }
};

TEST_F(TwoSatellitePlanes, InfraredPairsEveryCell) {
    writeMeteosat7(false);
    Raster g;
    const auto r = request(false, 9);
    const auto out = drawTwoSatelliteAnaglyph(r, g);
    ASSERT_TRUE(out.drawn) << out.error;
    EXPECT_TRUE(out.complete());
    ASSERT_GT(out.rows, 10);
    ASSERT_GT(out.columns, 10);
    for (int row = 0; row < out.rows; ++row)
        for (int col = 0; col < out.columns; ++col) {
            // Red is the count divided by 4 and inverted: a count of 400 gives 255 - 100 = 155.
            const int red = 255 - static_cast<int>(sourceCount(9, r, row, col)) / 4;
            ASSERT_EQ(g.at(0, row, col), red) << row << "," << col;
            const auto m = meteosat7Sample(false, r, row, col);
            ASSERT_TRUE(m);
            // Where red is 0 both green and blue are 0; elsewhere green is the inverted Meteosat-7
            // sample and blue a constant 150.
            ASSERT_EQ(g.at(1, row, col), red == 0 ? 0 : 255 - static_cast<int>(*m)) << row << "," << col;
            ASSERT_EQ(g.at(2, row, col), red == 0 ? 0 : 150);
        }
}

TEST_F(TwoSatellitePlanes, VisibleStretchesRedAndGreenBetweenTheirExtremes) {
    writeMeteosat7(true);
    Raster g;
    const auto r = request(true, 2);
    const auto out = drawTwoSatelliteAnaglyph(r, g);
    ASSERT_TRUE(out.drawn) << out.error;
    ASSERT_TRUE(out.stretched);
    EXPECT_LT(out.minRed, out.maxRed);
    EXPECT_LT(out.minGreen, out.maxGreen);
    // Clamps to the extremes, then scales to 0..255 with truncation: lo 20, hi 120 and v 70 give
    // 255 * 50 / 100 = 127.
    const auto spread = [](int v, double lo, double hi) {
        const double x = std::clamp<double>(v, lo, hi);
        return static_cast<int>(255 * (x - lo) / (hi - lo));
    };
    for (int row = 0; row < out.rows; ++row)
        for (int col = 0; col < out.columns; ++col) {
            const int count = static_cast<int>(sourceCount(2, r, row, col));
            ASSERT_EQ(g.at(0, row, col), spread(count / 4, out.minRed, out.maxRed)) << row << "," << col;
            // A cell whose count / 4 is 0 has green 0 before stretching, as in the infrared case.
            const int green = count / 4 == 0 ? 0 : static_cast<int>(*meteosat7Sample(true, r, row, col));
            ASSERT_EQ(g.at(1, row, col), spread(green, out.minGreen, out.maxGreen)) << row << "," << col;
            // The blue plane is channel 10 (2 + 8), inverted.
            const int blue = count / 4 == 0 ? 0 : 255 - static_cast<int>(sourceCount(10, r, row, col)) / 4;
            ASSERT_EQ(g.at(2, row, col), blue) << row << "," << col;
        }
}

// A missing infrared segment still lets the picture be drawn, while a missing visible segment
// refuses it.
TEST_F(TwoSatellitePlanes, RefusalsAndMissingSegments) {
    writeMeteosat7(false, {3});
    Raster g;
    {
        // A missing infrared segment reads as zeros: the picture is made, and listed.
        const auto out = drawTwoSatelliteAnaglyph(request(false, 9), g);
        ASSERT_TRUE(out.drawn) << out.error;
        EXPECT_EQ(out.missingSegments, std::vector<int>{3});
        EXPECT_FALSE(out.complete());
    }
    writeMeteosat7(true, {10});
    auto notHeld = request(false, 9);
    // This header comes from the file whose north edge was moved to 2100, so its lines do not
    // cover the window.
    notHeld.source = *tesmar::readNativeHeader(dir.path() / "short_of_the_window.nat");
    const struct {
        const char* what;
        TwoSatelliteRequest request;
        std::string error;
    } refused[] = {
        {"a visible segment missing", request(true, 2), "segment 10"},
        {"no infrared partner 8 channels on", request(true, 4), "infrared partner"},
        {"no channel", request(false, 0), "not a channel"},
        {"a window the older file does not hold", notHeld, "does not hold the window"},
        {"a centre outside the stored image", request(false, 9, -60, 10), "outside"},
    };
    // Each refusal must leave drawn false and name its cause in the error text.
    for (const auto& c : refused) {
        const auto out = drawTwoSatelliteAnaglyph(c.request, g);
        EXPECT_FALSE(out.drawn) << c.what;
        EXPECT_NE(out.error.find(c.error), std::string::npos) << c.what << ": " << out.error;
    }
    // A source that ends early is refused, not drawn with zeros.
    fs::resize_file(source.fich, fs::file_size(source.fich) / 2);
    const auto out = drawTwoSatelliteAnaglyph(request(false, 9), g);
    EXPECT_FALSE(out.drawn);
    EXPECT_NE(out.error.find("ends early"), std::string::npos) << out.error;
}

}  // namespace
