// tesmar anaglyph: the planes of the single anaglyph of a pattern band, the channel and
// height rules, and the refusals (constant counts among them: nothing to show in depth).

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/display/picture_files.h"
#include "viewer/missions/anaglyph.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;

TEST(AnaglyphCommand, DrawsTheDepthOfEveryCellInCyanAndRed) {
    TempDir dir;
    const auto file = dir.native("band.nat", testing_support::patternBand()).string();
    const auto png = (dir / "a.png").string();
    const struct {
        std::vector<std::string> extra;
        int channel, height;
    } cases[] = {{{}, 9, 1}, {{"--channel", "12", "--height", "5"}, 9, 5}, {{"--channel", "5", "--height", "0"}, 5, 0}};
    for (const auto& c : cases) {
        std::vector<std::string> args{"anaglyph", file, "--centre", "0", "0", "--scope", "5", "--out", png};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto run = runTesmar(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const auto j = jsonOut(run.out);
        EXPECT_EQ(j["channel"], c.channel);
        EXPECT_EQ(j["prodnr"], 9);
        EXPECT_EQ(j["title"], "Single anaglyph (channel " + std::to_string(c.channel) + ")");
        const int a = j["fxmin"], b = j["fxmax"];
        ASSERT_LT(a, b);
        EXPECT_EQ(j["threshold"], tesmar::missions::anaglyphThreshold(a, b, c.height));
        // Blue and green are one byte everywhere, and the coldest count is the brightest.
        const auto picture = tesmar::display::readPng(png);
        ASSERT_TRUE(picture.ok());
        int brightest = 0;
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x) {
                const auto* p = picture->pixel(x, y);
                ASSERT_EQ(p[1], p[2]) << x << ", " << y;
                brightest = std::max<int>(brightest, p[2]);
            }
        EXPECT_EQ(brightest, 255);
    }
}

TEST(AnaglyphCommand, RefusesWhatHasNoDepth) {
    TempDir dir;
    const auto band = dir.native("band.nat", testing_support::patternBand()).string();
    synth::SyntheticScene flat = testing_support::patternBand();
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
        {{"anaglyph", band, "--centre", "0", "0", "--kind", "visible", "--out", png}, 2, "--kind"},
        {{"anaglyph", band, "--centre", "0", "0", "--channel", "13", "--out", png}, 2, "--channel"},
    };
    for (const auto& c : cases) {
        const auto run = runTesmar(c.args);
        EXPECT_EQ(run.code, c.code) << c.says;
        EXPECT_TRUE(saidInOneLine(run));
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
