/*
 * Exercises the AVHRR pass reader against passes written by synth::writeAvhrrPass, whose pixel
 * values avhrrPatternValue recomputes from record, channel and sample. identifyAvhrrPass sorts
 * files by the time in their names and settles on HRPT or EPS. drawAvhrrPass then reads the pass
 * with AvhrrSettings (channels, pan, skip, resolution, gsizev) into a Raster. The tests check the
 * swath column arithmetic first, then naming and refusals, then that each drawn cell holds the
 * value of the right record and sample.
 */
#include "viewer/missions/avhrr_pass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "tools/synth/avhrr_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace tesmar::missions;
using tesmar::display::Raster;

using testing_support::TempDir;

// Writes a synthetic pass of `files` files with `lines` lines each, starting at `start` (year to
// second). It returns the paths in writing order.
std::vector<fs::path> writePass(const fs::path& dir, bool eps, int files, int lines = 40,
                                const std::string& start = "20261213235930") {
    synth::AvhrrPassRequest r;
    r.eps = eps;
    r.files = files;
    r.lines = lines;
    r.start = start;
    return *synth::writeAvhrrPass(dir, r);
}

TEST(AvhrrPass, SwathColumns) {
    AvhrrSettings s;
    s.pan = 2;
    s.resolution = 5;
    // The first samples shown, 1125, 675 and 0 for pan 0, 2 and 5, fall by 225 per pan step. The
    // picture is 920 samples wide from there.
    EXPECT_EQ(firstSwathSample(2), 675);
    EXPECT_EQ(swathColumn(675, s), 0);
    EXPECT_EQ(swathColumn(1594, s), 919);  // 920 samples: 675 to 1594
    // One sample past the swath and one before it both map to -1.
    EXPECT_EQ(swathColumn(1595, s), -1);
    EXPECT_EQ(swathColumn(674, s), -1);
    EXPECT_EQ(firstSwathSample(5), 0);
    EXPECT_EQ(firstSwathSample(0), 1125);
    s.pan = 0;
    EXPECT_EQ(swathColumn(2044, s), 919);  // 1125 + 919: the picture's last column
    EXPECT_EQ(swathColumn(2045, s), -1);
    s.pan = 2;
    s.resolution = 3;  // every third sample
    EXPECT_EQ(swathColumn(675, s), 0);
    EXPECT_EQ(swathColumn(678, s), 1);
    // With resolution 3 only samples on its grid count: 678 is the next one after 675, and 676
    // falls between.
    EXPECT_EQ(swathColumn(676, s), -1);
    // Entries of 0 and below become channel 1, while 5 and 6 pass through, even though drawing
    // refuses channel 6 later.
    for (const auto& [entry, channel] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {1, 1}, {5, 5}, {6, 6}})
        EXPECT_EQ(avhrrChannel(entry), channel) << entry;
}

// Names say the kind and the time; files are put in time order over midnight, and a pass is
// of one kind.
TEST(AvhrrPass, FilesOfOnePass) {
    TempDir dir;
    const auto late = writePass(dir.path() / "late", false, 1, 2, "20261214000100");
    const auto early = writePass(dir.path() / "early", false, 1, 2, "20261213235900");
    // Reversed: the day's change must not put 00:01 before 23:59.
    const auto pass = identifyAvhrrPass({late[0], early[0]});
    ASSERT_TRUE(pass) << pass.error();
    EXPECT_EQ(pass->kind, AvhrrKind::Hrpt);
    EXPECT_EQ(pass->files.front().path, early[0]);
    EXPECT_EQ(pass->nametime, "202612132359");
    EXPECT_EQ(avhrrLabel(*pass, {1, 2, 4}), "AVHRR composite 124 at 20261213_2359");

    const auto eps = writePass(dir.path() / "eps", true, 1);
    const auto epsPass = identifyAvhrrPass(eps);
    ASSERT_TRUE(epsPass) << epsPass.error();
    EXPECT_EQ(epsPass->kind, AvhrrKind::Eps);
    // EPS labels write the time with a colon, HRPT labels without one.
    EXPECT_EQ(avhrrLabel(*epsPass, {3, 2, 1}), "AVHRR composite 321 at 20261213_23:59");

    std::ofstream(dir.path() / "notes.txt") << "x";
    // A name whose date holds a letter, and an EPS name cut short, must be refused even though
    // their contents are valid.
    fs::copy_file(early[0], dir.path() / "avhrr_2026121x_235900_noaa19.hrp");
    fs::copy_file(eps[0], dir.path() / "AVHR_xxx_1B_M01_2026.eps");
    const struct {
        std::vector<fs::path> files;
        const char* says;
    } refused[] = {
        {{}, "no AVHRR files"},
        {{dir.path() / "none.hrp"}, "no such file"},
        {{dir.path() / "notes.txt"}, "not the name of an HRPT file"},
        {{dir.path() / "avhrr_2026121x_235900_noaa19.hrp"}, "not the name of an HRPT file"},
        {{dir.path() / "AVHR_xxx_1B_M01_2026.eps"}, "not the name of an EPS"},
        {{eps[0], early[0]}, "among EPS products"},
        {{early[0], eps[0]}, "among HRPT files"},
        {{dir.path()}, "no such file"},
    };
    // Each request must fail with a message holding its phrase. A directory counts as no such
    // file, and a mixed pass is named by the kind of its first file.
    for (const auto& c : refused) {
        const auto r = identifyAvhrrPass(c.files);
        ASSERT_FALSE(r) << c.says;
        EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
    }
}

// Every cell holds the pattern value of the last line of its row, over pans, skips and scopes,
// with rows past the picture's last piling into it.
TEST(AvhrrPass, HrptRowsHoldTheLastOfTheirLines) {
    TempDir dir;
    const int perFile = 30;
    const auto files = writePass(dir.path(), false, 3, perFile);
    const auto pass = *identifyAvhrrPass(files);
    const struct {
        int pan, skip, resolution, gsizev;
    } cases[] = {{2, 0, 5, 740}, {5, 1, 3, 740}, {0, 2, 1, 740}, {3, 0, 4, 10}, {1, 1, 5, 20}};
    for (const auto& c : cases) {
        AvhrrSettings s;
        s.channels = {3, 1, 5};
        s.pan = c.pan;
        s.skip = c.skip;
        s.resolution = c.resolution;
        s.gsizev = c.gsizev;
        Raster g;
        const auto drawn = drawAvhrrPass(pass, s, g);
        ASSERT_TRUE(drawn) << drawn.error();
        const int d = s.scope();
        // Skipped whole files drop out of the line count but not out of the record numbering,
        // hence skip * perFile below.
        const int lines = (3 - c.skip) * perFile;
        EXPECT_EQ(drawn->rows, lines / d);
        EXPECT_EQ(drawn->height, std::min(c.gsizev, lines / d));
        EXPECT_FALSE(drawn->incomplete);
        for (int row = 0; row <= std::min(c.gsizev, lines / d); ++row) {
            const int last = row == c.gsizev ? lines - 1 : std::min(lines - 1, row * d + d - 1);
            if (row * d >= lines) break;
            const int record = c.skip * perFile + last;
            for (int col = 0; col < 920; col += 37) {
                // The samples on the scope's grid, from the swath's first.
                const int j = (firstSwathSample(c.pan) + d - 1) / d * d + col * d;
                if (j > 2047) break;
                ASSERT_EQ(swathColumn(j, s), col);
                for (int p = 0; p < 3; ++p)
                    ASSERT_EQ(g.at(p, row, col), synth::avhrrPatternValue(record, s.channels[static_cast<std::size_t>(p)], j))
                        << "pan " << c.pan << " skip " << c.skip << " D " << d << " row " << row << " col " << col;
            }
        }
    }
}

TEST(AvhrrPass, EpsRecordsAndTheSkippedStart) {
    TempDir dir;
    const auto pass = *identifyAvhrrPass(writePass(dir.path(), true, 1));
    const struct {
        int resolution, skip;
        int firstRecord;  // of row 0; row k holds firstRecord + D k
    } cases[] = {{5, 0, 0}, {1, 1, 544}, {3, 0, 2}, {4, 1, 541}};
    for (const auto& c : cases) {
        AvhrrSettings s;
        s.resolution = c.resolution;
        s.skip = c.skip;
        // Pan 5 starts the swath at sample 0, so column col reads sample col * D.
        s.pan = 5;
        Raster g;
        const auto drawn = drawAvhrrPass(pass, s, g);
        ASSERT_TRUE(drawn) << drawn.error();
        const int d = s.scope();
        // One EPS file holds 1080 records, so rows = 1080 / D, with or without the skip.
        EXPECT_EQ(drawn->rows, 1080 / d);
        for (int row = 0; row < 50; ++row) {
            // Row k holds firstRecord + D * k. For resolution 3, D is 3, so row 0 shows record 2,
            // the last of 0 to 2, and row 1 shows record 5.
            const int record = c.firstRecord + d * row;
            for (const int col : {0, 7, 300})
                ASSERT_EQ(g.at(1, row, col), synth::avhrrPatternValue(record, 2, col * d))
                    << "D " << d << " skip " << c.skip << " row " << row;
        }
    }
}

TEST(AvhrrPass, PartialLinesAndRefusals) {
    TempDir dir;
    auto files = writePass(dir.path(), false, 2, 10);
    // The file keeps nine whole lines and 500 bytes of a tenth. The partial line is dropped and
    // flagged, leaving 9 + 10 = 19 rows under default settings.
    fs::resize_file(files[0], 9 * kHrptLineBytes + 500);  // a partial tenth line
    auto pass = *identifyAvhrrPass(files);
    AvhrrSettings s;
    Raster g;
    const auto drawn = drawAvhrrPass(pass, s, g);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->incomplete);
    EXPECT_EQ(drawn->rows, 19);
    // The second file's first line follows the first file's ninth: nothing shifted.
    EXPECT_EQ(g.at(0, 9, 0), synth::avhrrPatternValue(10, 1, firstSwathSample(2)));

    s.channels = {1, 6, 2};
    // Channel 6 is refused at drawing time, and the error names it.
    EXPECT_NE(drawAvhrrPass(pass, s, g).error().find("channel 6"), std::string::npos);
    s.channels = {1, 2, 4};
    s.skip = 2;
    // Skipping two files of a two-file pass leaves no lines, and the error says so.
    EXPECT_NE(drawAvhrrPass(pass, s, g).error().find("leaves none"), std::string::npos);
    const auto eps = *identifyAvhrrPass(writePass(dir.path() / "eps", true, 1));
    s.skip = 2;  // 1080 records, 1080 skipped
    EXPECT_NE(drawAvhrrPass(eps, s, g).error().find("leaves none"), std::string::npos);
}

}  // namespace
