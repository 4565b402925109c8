// tesmar decloud: the series in time order whatever order the files are given in, one picture
// per composed file named by its time, the cells each file coloured, and the files skipped.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "tools/synth/native_writer.h"
#include "viewer/display/picture_reading.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;

// A plain patch around the sub-satellite point: clear (channel 9 warm, channel 7 colder than
// it, channel 2 dark) or cloudy (channel 9 cold).
synth::SyntheticScene patch(const std::string& time, bool clear) {
    // A 100 by 100 window of uniform counts. Index k of uniformCounts is channel k+1.
    synth::SyntheticScene s;
    s.south = 1800, s.north = 1900, s.east = 1800, s.west = 1900;
    s.time = time;
    s.content = synth::Content::Uniform;
    // Every infrared channel is set to 290 K (clear) or 230 K (cloudy). Channel 7 is then
    // overridden to 280 K or 228 K, and channel 2 gets a raw count of 100.
    synth::uniformInfrared(s, clear ? 290 : 230);
    s.uniformCounts[6] = synth::countForTemperature(s, 7, clear ? 280 : 228);
    s.uniformCounts[1] = 100;
    return s;
}

// Series writes three files 15 minutes apart, with only the middle one clear. The names a, b and c
// say nothing about time order; the tests pass the files in other orders.
struct Series {
    TempDir dir;
    std::string cloudy1, clear, cloudy3;
    Series() {
        cloudy1 = dir.native("a.nat", patch("201903181200", false)).string();
        clear = dir.native("b.nat", patch("201903181215", true)).string();
        cloudy3 = dir.native("c.nat", patch("201903181230", false)).string();
    }
    testing_support::TesmarRun run(std::vector<std::string> files, std::vector<std::string> more = {}) {
        // A fixed recipe: three complex differences (9-0, 7-0, 9-7, as the expected title reads),
        // their ranges and three gamma values. Extra options go after it and the files come last.
        std::vector<std::string> args = {"decloud", "--dir", dir.path().string(), "--centre", "0", "0",
                                         "--complex", "9", "0", "7", "0", "9", "7", "--ranges", "300",
                                         "200", "300", "200", "10", "-10", "--gamma", "2", "3", "2"};
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), files.begin(), files.end());
        return runTesmar(args);
    }
};

TEST(DecloudCommand, ComposesInTimeOrderAndNamesEachPictureByItsTime) {
    Series s;
    // The files are given in reverse time order. The output must still list them from 12:00 to
    // 12:30.
    const auto r = s.run({s.cloudy3, s.clear, s.cloudy1}, {"--no-full-first", "--out", (s.dir / "last.png").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    EXPECT_EQ(j["title"], "Complex composite of T-differences (9-0)+(7-0)+(9-7)");
    EXPECT_EQ(j["prodnr"], 5);
    ASSERT_EQ(j["files"].size(), 3U);
    const char* times[] = {"201903181200", "201903181215", "201903181230"};
    std::vector<int> clearCells;
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& f = j["files"][k];
        EXPECT_EQ(f["bsc"], times[k]);
        // Each picture lands under prods in --dir, named Debbq_ followed by the file's time.
        const auto picture = s.dir / "prods" / ("Debbq_" + std::string(times[k]) + ".jpg");
        EXPECT_EQ(f["picture"], picture.string());
        EXPECT_TRUE(tesmar::display::readPicture(picture)) << picture;
        clearCells.push_back(f["clear_cells"]);
    }
    // Only the clear file colours cells; the last picture keeps its colours.
    EXPECT_EQ(clearCells[0], 0);
    // Only the clear file colours cells. Both cloudy files report zero.
    EXPECT_GT(clearCells[1], 0);
    EXPECT_EQ(clearCells[2], 0);
    EXPECT_TRUE(std::filesystem::exists(s.dir / "last.png"));

    // With the full first image, the first file is drawn whole.
    const auto full = jsonOut(s.run({s.clear, s.cloudy1}).out);
    EXPECT_EQ(full["files"][0]["bsc"], "201903181200");
    EXPECT_EQ(full["files"][0]["clear_cells"], j["width"].get<int>() * j["height"].get<int>());
}

TEST(DecloudCommand, FilesThatCannotJoinAreSkippedAndTheSeriesGoesOn) {
    Series s;
    auto other = patch("201903181245", true);
    // Moving the south edge to 1700 gives this file another stored window, so the series built
    // from the 1800 window cannot take it.
    other.south = 1700;  // another stored area: the carried work plane would not fit
    const auto elsewhere = s.dir.native("d.nat", other).string();
    const auto text = (s.dir / "notes.nat").string();
    { std::ofstream(text) << "not a Native file"; }
    const auto r = s.run({s.clear, elsewhere, text, s.cloudy3});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    ASSERT_EQ(j["files"].size(), 4U);
    // The expected order: unreadable files first, then the files in time order. The file with the
    // other window comes last at 12:45, with a "skipped" reason that mentions the window.
    EXPECT_EQ(j["files"][0]["file"], text);  // unreadable files are listed first
    EXPECT_TRUE(j["files"][0].contains("skipped"));
    EXPECT_EQ(j["files"][1]["bsc"], "201903181215");
    EXPECT_EQ(j["files"][2]["bsc"], "201903181230");
    EXPECT_EQ(j["files"][3]["file"], elsewhere);
    EXPECT_NE(j["files"][3]["skipped"].get<std::string>().find("window"), std::string::npos);
    // A skipped file gets no picture.
    EXPECT_FALSE(std::filesystem::exists(s.dir / "prods" / "Debbq_201903181245.jpg"));
}

// Exit 1 when the run starts but composes nothing; exit 2 for bad arguments, including --complex
// given without its ranges and gamma. Every refusal is one line on stderr.
TEST(DecloudCommand, Refusals) {
    Series s;
    const struct {
        const char* what;
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {"no file composed", {"decloud", "--dir", s.dir.path().string(), "--centre", "0", "0", (s.dir / "none.nat").string()}, 1},
        {"an unknown recipe", {"decloud", "--centre", "0", "0", "--recipe", "dusty", s.clear}, 2},
        {"a filter channel of 12", {"decloud", "--centre", "0", "0", "--filters", "2", "12", "7", s.clear}, 2},
        {"--complex alone", {"decloud", "--centre", "0", "0", "--complex", "9", "0", "7", "0", "9", "7", s.clear}, 2},
        {"no files", {"decloud", "--centre", "0", "0"}, 2},
    };
    for (const auto& c : cases) {
        const auto r = runTesmar(c.args);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        EXPECT_TRUE(saidInOneLine(r)) << c.what;
    }
}

}  // namespace
