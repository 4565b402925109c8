// tesmar avhrr: the pass's values where the orientation puts them, the position block of EPS
// products, and the refusals.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "tools/synth/avhrr_writer.h"
#include "viewer/display/picture_files.h"
#include "viewer/missions/avhrr_pass.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;

// Writes a synthetic pass into `dir` and returns its paths as strings, in the order the writer
// gives them. The pass has `files` files of `lines` lines each, all from the same start time. They
// are EPS products when `eps` holds and HRPT files otherwise.
std::vector<std::string> pass(const std::filesystem::path& dir, bool eps, int files, int lines = 50) {
    synth::AvhrrPassRequest r;
    r.eps = eps;
    r.files = files;
    r.lines = lines;
    r.start = "20261213091800";
    const auto written = synth::writeAvhrrPass(dir, r);
    std::vector<std::string> names;
    for (const auto& p : *written) names.push_back(p.string());
    return names;
}

// Unstretched, a descending pass shows row y, column x of the raster; an ascending one is
// turned by 180 degrees.
TEST(AvhrrCommand, ValuesWhereTheOrientationPutsThem) {
    TempDir dir;
    // Two HRPT files of 60 lines each give 120 lines, which the command halves to the 60 rows
    // checked below.
    const auto files = pass(dir / "hrpt", false, 2, 60);
    const auto png = (dir / "p.png").string();
    for (const bool descending : {true, false}) {
        // The files go in reversed, so the first entry of the JSON answer shows that the command
        // sorted them into time order.
        std::vector<std::string> args{"avhrr", files[1], files[0], "--rgb", "5", "0", "2", "--pan", "3",
                                      "--scope", "4", "--no-stretch", "--dir", dir.path().string(), "--out", png};
        args.push_back(descending ? "--descending" : "--ascending");
        const auto run = runTesmar(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const auto j = jsonOut(run.out);
        EXPECT_EQ(j["kind"], "hrpt");
        EXPECT_EQ(j["files"][0], files[0]);  // in time order
        EXPECT_EQ(j["rows"], 60);            // 120 lines, every second
        EXPECT_EQ(j["label"], "AVHRR composite 512 at 20261213_0918");
        EXPECT_EQ(j["descending"], descending);
        // Only EPS products carry a position block, so an HRPT pass has none.
        EXPECT_FALSE(j.contains("position"));
        const auto picture = tesmar::display::readPng(png);
        ASSERT_TRUE(picture.ok());
        // The picture is 920 columns wide, more than the 799 raster columns of the pan, so the
        // columns right of column 798 lie beyond the raster.
        ASSERT_EQ(picture->width, 920);
        ASSERT_EQ(picture->height, 60);
        // Raster cells: pan 3 starts at sample 450, every second sample up to 2047 (column 798).
        for (const auto& [col, row] : std::vector<std::pair<int, int>>{{0, 0}, {17, 5}, {400, 59}, {798, 30}, {799, 30}}) {
            // An ascending pass is checked through the 180-degree turn: column 0, row 0 of the
            // raster lands at x 919, y 59.
            const int x = descending ? col : 919 - col, y = descending ? row : 59 - row;
            // Column 17 gives sample 484, and column 798 gives sample 2046, the last one reached.
            // Column 799 gives 2048, past 2047, so its pixel is expected to hold 0.
            const int sample = 450 + 2 * col;
            // Row 0 takes record 1, and row 59 takes record 119, the last of the 120 lines.
            const int record = 2 * row + 1;  // the last of the row's two lines
            const auto* p = picture->pixel(x, y);
            // Each colour byte is compared with the synthetic pattern's value for that record,
            // channel and sample, or with 0 past the raster.
            const auto expect = [&](int channel) { return sample > 2047 ? 0 : synth::avhrrPatternValue(record, channel, sample); };
            EXPECT_EQ(p[0], expect(5)) << x << "," << y;
            EXPECT_EQ(p[1], expect(1)) << x << "," << y;
            EXPECT_EQ(p[2], expect(2)) << x << "," << y;
        }
    }
}

TEST(AvhrrCommand, EpsPositionAndTheReferenceCrossing) {
    TempDir dir;
    // One EPS product of the default 50 lines.
    const auto files = pass(dir / "eps", true, 1);
    const auto png = (dir / "e.png").string();
    // No heave.txt: the default crossing of 2007 is written, and it is stale.
    auto run = runTesmar({"avhrr", files[0], "--dir", dir.path().string(), "--now", "202612131000", "--out", png});
    ASSERT_EQ(run.code, 0) << run.err;
    auto j = jsonOut(run.out);
    EXPECT_EQ(j["kind"], "eps");
    EXPECT_EQ(j["time"], "202612130918");
    EXPECT_EQ(j["rows"], 1080);
    ASSERT_TRUE(j.contains("position"));
    EXPECT_EQ(j["position"]["ect"], "2007-12-08 18:15:00");
    EXPECT_TRUE(j["position"]["ect_stale"]);
    // The command writes its default crossing to heave.txt when the file is missing, so the second
    // run reads a file that the test has replaced.
    EXPECT_TRUE(std::filesystem::exists(dir / "heave.txt"));

    // Six lines, one field each, give the crossing that comes back as `ect`; lying close to --now,
    // it is no longer stale.
    dir.write("heave.txt", "2026\n12\n11\n7\n42\n24\n");
    run = runTesmar({"avhrr", files[0], "--dir", dir.path().string(), "--now", "202612131000", "--out", png});
    ASSERT_EQ(run.code, 0) << run.err;
    j = jsonOut(run.out);
    const auto& p = j["position"];
    EXPECT_EQ(p["ect"], "2026-12-11 07:42:24");
    EXPECT_FALSE(p["ect_stale"]);
    EXPECT_NEAR(p["ect_age_days"].get<double>(), 2.095556 - 0.5 / 14.21473, 1e-5);
    // The reference crossing was chosen for a descending pass over the western Mediterranean.
    EXPECT_TRUE(j["descending"]);
    EXPECT_NEAR(p["lat"].get<double>(), 41.6, 0.1);
    EXPECT_NEAR(p["lon"].get<double>(), 8.9, 0.1);
    EXPECT_GT(p["marker_line"].get<int>(), 3000);  // MSG sees it, north of the equator
    EXPECT_GT(p["marker_column"].get<int>(), 0);
}

TEST(AvhrrCommand, Refusals) {
    TempDir dir;
    const auto hrpt = pass(dir / "hrpt", false, 1);
    const auto eps = pass(dir / "eps", true, 1);
    const auto png = (dir / "x.png").string();
    dir.write("notes.txt", "x");
    // Each case gives the arguments, the exit code expected and text that stderr must contain.
    // Code 2 goes with a refused option value or option pair, code 1 with the rest.
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"avhrr", (dir / "none.hrp").string(), "--out", png}, 1, "none.hrp"},
        {{"avhrr", hrpt[0], eps[0], "--out", png}, 1, "among HRPT files"},
        {{"avhrr", (dir / "notes.txt").string(), "--out", png}, 1, "notes.txt"},
        {{"avhrr", hrpt[0], "--skip", "1", "--out", png}, 1, "leaves none"},
        {{"avhrr", hrpt[0], "--rgb", "1", "6", "2", "--out", png}, 2, "--rgb"},
        {{"avhrr", hrpt[0], "--scope", "0", "--out", png}, 2, "--scope"},
        {{"avhrr", hrpt[0], "--pan", "6", "--out", png}, 2, "--pan"},
        {{"avhrr", hrpt[0], "--descending", "--ascending", "--out", png}, 2, "excludes"},
        {{"avhrr", hrpt[0], "--now", "2026121310", "--out", png}, 2, "--now"},
        {{"avhrr", hrpt[0]}, 2, "--out"},
    };
    // Every refusal must leave stdout empty and say its reason in one line on stderr.
    for (const auto& c : cases) {
        const auto run = runTesmar(c.args);
        EXPECT_EQ(run.code, c.code) << c.says << ": " << run.err;
        EXPECT_TRUE(saidInOneLine(run)) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // Every case uses the same --out, so this one check after the loop shows that no refusal wrote
    // the picture.
    EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
