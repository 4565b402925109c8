// tesmar anaglyph: the planes of the single anaglyph of a pattern band, the channel and
// height rules, and the refusals (constant counts among them: nothing to show in depth).

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/display/picture_files.h"
#include "tools/synth/lrit_writer.h"
#include "viewer/missions/anaglyph.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;

// The default run must report channel 9 and height 1. The run given --channel 12 must also report
// channel 9, while the run given --channel 5 and --height 0 keeps channel 5.
TEST(AnaglyphCommand, DrawsTheDepthOfEveryCellInCyanAndRed) {
    TempDir dir;
    const auto file = dir.native("band.nat", testing_support::patternBand()).string();
    const auto png = (dir / "a.png").string();
    const struct {
        std::vector<std::string> extra;
        int channel, height;
    } cases[] = {{{}, 9, 1}, {{"--channel", "12", "--height", "5"}, 9, 5}, {{"--channel", "5", "--height", "0"}, 5, 0}};
    for (const auto& c : cases) {
        // Every case writes the same a.png, and each run's picture is read back before the next
        // case overwrites it.
        std::vector<std::string> args{"anaglyph", file, "--centre", "0", "0", "--scope", "5", "--out", png};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto run = runTesmar(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const auto j = jsonOut(run.out);
        EXPECT_EQ(j["channel"], c.channel);
        EXPECT_EQ(j["prodnr"], 9);
        EXPECT_EQ(j["title"], "Single anaglyph (channel " + std::to_string(c.channel) + ")");
        // The count range must be non-empty, and the threshold reported must be the one
        // anaglyphThreshold derives from that range and the height.
        const int a = j["fxmin"], b = j["fxmax"];
        ASSERT_LT(a, b);
        EXPECT_EQ(j["threshold"], tesmar::missions::anaglyphThreshold(a, b, c.height));
        // Blue and green are one byte everywhere, and the coldest count is the brightest.
        const auto picture = tesmar::display::readPng(png);
        ASSERT_TRUE(picture.ok());
        int brightest = 0;
        // Every pixel must have green equal to blue, and some pixel's blue must reach 255.
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x) {
                const auto* p = picture->pixel(x, y);
                ASSERT_EQ(p[1], p[2]) << x << ", " << y;
                brightest = std::max<int>(brightest, p[2]);
            }
        EXPECT_EQ(brightest, 255);
    }
}

// Failures while running (constant counts, a missing file) exit with 1. Bad option values
// (--height 6, --kind stereo, --channel 13) exit with 2. Either way the error is one line that
// names the cause.
TEST(AnaglyphCommand, RefusesWhatHasNoDepth) {
    TempDir dir;
    const auto band = dir.native("band.nat", testing_support::patternBand()).string();
    synth::SyntheticScene flat = testing_support::patternBand();
    // Every count is 500, so the lowest and highest counts are equal and the picture would have no
    // depth.
    flat.content = synth::Content::Uniform;
    flat.uniformCounts.fill(500);
    const auto constant = dir.native("flat.nat", flat).string();
    const auto png = (dir / "x.png").string();
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"anaglyph", constant, "--centre", "0", "0", "--out", png}, 1, "do not vary"},
        {{"anaglyph", (dir / "none.nat").string(), "--centre", "0", "0", "--out", png}, 1, "none.nat"},
        {{"anaglyph", band, "--centre", "0", "0", "--height", "6", "--out", png}, 2, "--height"},
        {{"anaglyph", band, "--centre", "0", "0", "--kind", "stereo", "--out", png}, 2, "--kind"},
        {{"anaglyph", band, "--centre", "0", "0", "--channel", "13", "--out", png}, 2, "--channel"},
    };
    for (const auto& c : cases) {
        const auto run = runTesmar(c.args);
        EXPECT_EQ(run.code, c.code) << c.says;
        EXPECT_TRUE(saidInOneLine(run));
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // Checked once after every case: no refusal left a picture behind.
    EXPECT_FALSE(std::filesystem::exists(png));
}

// The two-satellite anaglyphs take their sources from the station: MSG of 30 minutes before
// the scene, Meteosat-7 of 15 minutes before; each missing piece is told, and a missing
// infrared segment leaves the picture made but not complete.
TEST(AnaglyphCommand, TwoSatellitesFromTheStationsSources) {
    TempDir dir;
    auto scene = testing_support::patternBand();
    scene.time = "201305011215";
    const auto now = dir.native("now.nat", scene).string();
    scene.time = "201305011230";
    const auto half = dir.native("half.nat", scene).string();
    const auto station = (dir / "station").string();
    // Both Meteosat-7 images are written for 12:00, 15 minutes before the 12:15 scene, with
    // segment 4 dropped from each.
    for (const char* family : {"meteosat7-visible", "meteosat7-infrared"}) {
        synth::LritImageRequest r;
        r.family = family;
        r.slot = "201305011200";
        r.drop = {4};
        ASSERT_TRUE(synth::writeLritImage(dir / "station" / "201305011200_5", r).ok());
    }
    const auto png = (dir / "two.png").string();
    const std::vector<std::string> base{"anaglyph", now, "--centre", "0", "0", "--dir", station, "--out", png};
    const auto run = [&](std::vector<std::string> extra, const std::string& file = {}) {
        std::vector<std::string> args = base;
        if (!file.empty()) args[1] = file;
        args.insert(args.end(), extra.begin(), extra.end());
        return runTesmar(args);
    };

    // The MSG source is not there yet. The error must name 201305011145.nat, the file 30 minutes
    // before the 12:15 scene.
    const auto noSource = run({"--kind", "infrared"});
    EXPECT_EQ(noSource.code, 1);
    EXPECT_TRUE(saidInOneLine(noSource));
    EXPECT_NE(noSource.err.find("201305011145.nat"), std::string::npos) << noSource.err;
    scene.time = "201305011145";
    // Once the MSG file exists under nats, the infrared anaglyph can be made.
    dir.native("station/nats/201305011145.nat", scene);

    const auto infrared = run({"--kind", "infrared"});
    ASSERT_EQ(infrared.code, 0) << infrared.err;
    const auto j = jsonOut(infrared.out);
    EXPECT_EQ(j["title"], "Infrared Anaglyph 9");
    EXPECT_EQ(j["channel"], 9);
    // The dropped segment 4 is reported, yet the run still exits with 0 and the picture is
    // written, marked as not complete.
    EXPECT_EQ(j["missing_segments"], nlohmann::json::array({4}));
    EXPECT_EQ(j["complete"], false);
    EXPECT_NE(j["msg_source"].get<std::string>().find("nats/201305011145.nat"), std::string::npos);
    EXPECT_NE(j["meteosat7_dir"].get<std::string>().find("201305011200_5"), std::string::npos);
    const auto picture = tesmar::display::readPng(png);
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture->pixel(0, 0)[2], 150);  // blue is constant where red is not 0

    const struct {
        std::vector<std::string> extra;
        std::string file;
        int code;
        const char* says;
    } refused[] = {
        {{"--kind", "visible"}, "", 1, "segment 4"},
        {{"--kind", "visible", "--channel", "4"}, "", 1, "infrared partner"},
        {{"--kind", "infrared"}, half, 1, "minutes 15 and 45"},
        {{"--kind", "infrared", "--channel", "13"}, "", 2, "--channel"},
    };
    for (const auto& c : refused) {
        // The successful infrared run above left two.png behind. It is removed so the check below
        // only sees what this refusal wrote.
        std::filesystem::remove(png);
        const auto r = run(c.extra, c.file);
        EXPECT_EQ(r.code, c.code) << c.says;
        EXPECT_TRUE(saidInOneLine(r)) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(std::filesystem::exists(png)) << c.says;
    }
}

}  // namespace
