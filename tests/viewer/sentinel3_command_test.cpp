// tesmar sentinel3: the overview and the full view of small synthetic products with their JSON,
// the default bands, and the refusals (exit 1, one line naming the file, no picture written)
// and bad command lines (exit 2).

#include <gtest/gtest.h>

#include "tests/support/json_out.h"
#include "tests/support/sentinel3_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "tools/synth/sentinel3_writer.h"
#include "viewer/display/picture_files.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;
namespace fs = std::filesystem;

// The product is written into the temporary directory; OLCI products get bands 3, 6, 8 and 17. On
// failure the expectation fails without stopping the test, and an empty path is returned.
fs::path product(const TempDir& dir, bool olci, long rows = 41, long columns = 49) {
    synth::Sentinel3ProductRequest r;
    r.olci = olci;
    r.rows = rows;
    r.columns = columns;
    if (olci) r.bands = {3, 6, 8, 17};
    const auto written = synth::writeSentinel3Product(dir.path(), r);
    EXPECT_TRUE(written) << written.error();
    return written ? *written : fs::path();
}

// The byte a picture should show for one band's pattern value: 65535 shows as 0, any other value
// as its high byte, so 0x1234 shows as 0x12.
int olciByte(int band, long r, long c) {
    const auto v = synth::olciPatternValue(band, r, c);
    return v == 65535 ? 0 : v >> 8;
}

class Sentinel3Command : public testing::Test {
  protected:
    // Runs before each test so that every run of the command finds the decoder it needs.
    void SetUp() override { testing_support::useBuiltDecoder(); }
    TempDir dir;
};

TEST_F(Sentinel3Command, OverviewAndFullViewWithTheirFacts) {
    // 800 rows by 1000 columns, drawn at every second row and column, which is what step_rows and
    // step_columns report.
    const auto olci = product(dir, true, 800, 1000).string();
    // A coast file in the station directory that --dir points to.
    dir.write("station/coast.txt", ">0\n-999 4999\n-990 4990\n");
    const auto png = (dir / "o.png").string();
    const struct {
        std::vector<std::string> extra;
        const char* view;
        int prodnr;
        int x, y;  // a picture pixel, and the product row and column it shows
        long r, c;
    } cases[] = {
        {{}, "overview", 49, 100, 50, 100, 200},
        {{"--zoom", "100", "50"}, "full", 50, 460, 370, 100, 200},
        {{"--zoom", "100", "50"}, "full", 50, 0, 740, 470, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        // --no-stretch makes each pixel the plain byte of its band, so the pixels can be checked
        // against olciByte.
        std::vector<std::string> args{"sentinel3", olci,    "--no-stretch",
                                      "--coast",   "--dir", (dir / "station").string(),
                                      "--out",     png};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto run = runTesmar(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const auto j = jsonOut(run.out);
        std::vector<std::string> keys;
        for (const auto& [key, value] : j.items()) keys.push_back(key);
        // The JSON keys must appear in exactly this order, not merely all be present.
        EXPECT_EQ(keys,
                  (std::vector<std::string>{"out", "width", "height", "product", "rows", "columns",
                                            "step_rows", "step_columns", "files", "view", "minimum",
                                            "maximum", "coast_points", "title", "prodnr"}));
        EXPECT_EQ(j["out"], png);
        // The picture size, 921 x 741, is the same for the overview and the full view.
        EXPECT_EQ(j["width"], 921);
        EXPECT_EQ(j["height"], 741);
        EXPECT_EQ(j["product"], "olci");
        EXPECT_EQ(j["rows"], 800);
        EXPECT_EQ(j["columns"], 1000);
        EXPECT_EQ(j["step_rows"], 2);
        EXPECT_EQ(j["step_columns"], 2);
        ASSERT_EQ(j["files"].size(), 4u);
        EXPECT_EQ(fs::path(j["files"][0].get<std::string>()).filename(), "Oa08_radiance.nc");
        EXPECT_EQ(fs::path(j["files"][3].get<std::string>()).filename(), "geo_coordinates.nc");
        EXPECT_EQ(j["view"], c.view);
        EXPECT_TRUE(j["minimum"].is_null());
        EXPECT_TRUE(j["maximum"].is_null());
        // 49.99 N 9.99 W and 49.90 N 9.90 W lie in the pattern's geolocation.
        EXPECT_EQ(j["coast_points"], 2);
        EXPECT_EQ(j["title"], "OLCI Oa08 Oa06 Oa03 2026-12-13 10:15:00");
        // The overview and the full view report different product numbers.
        EXPECT_EQ(j["prodnr"], c.prodnr);
        const auto picture = tesmar::display::readPng(png);
        ASSERT_TRUE(picture) << picture.error();
        const auto* px = picture->pixel(c.x, c.y);
        // Red, green and blue show bands 8, 6 and 3, the order the title gives.
        EXPECT_EQ(px[0], olciByte(8, c.r, c.c));
        EXPECT_EQ(px[1], olciByte(6, c.r, c.c));
        EXPECT_EQ(px[2], olciByte(3, c.r, c.c));
    }
}

// The default bands are 8, 6, 3 for OLCI and 3, 2, 1 for SLSTR.
TEST_F(Sentinel3Command, BandsAreChosenOrTheNaturalColoursTaken) {
    const auto olci = product(dir, true).string();
    const auto slstr = product(dir, false).string();
    const auto png = (dir / "b.png").string();
    const struct {
        std::vector<std::string> args;
        const char* title;
        bool extremes;
    } cases[] = {
        {{olci}, "OLCI Oa08 Oa06 Oa03", false},
        {{olci + "/Oa17_radiance.nc"}, "OLCI Oa08 Oa06 Oa03", false},  // a file names its product
        {{olci, "--rgb", "17", "8", "3", "--contrast", "2"}, "OLCI Oa17 Oa08 Oa03", false},
        {{slstr}, "SLSTR S3 S2 S1", true},
        {{slstr, "--rgb", "9", "8", "7"}, "SLSTR S9 S8 S7", true},  // the temperatures' own grid
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> args{"sentinel3", "--out", png};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = runTesmar(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const auto j = jsonOut(run.out);
        // rfind at position 0 only checks that the title starts with the expected text, leaving
        // out the time that follows.
        EXPECT_EQ(j["title"].get<std::string>().rfind(c.title, 0), 0u) << j["title"];
        // Only SLSTR pictures report per-colour minimum and maximum arrays; OLCI reports them as
        // null here.
        EXPECT_EQ(j["minimum"].is_array(), c.extremes);
        if (c.extremes) {
            ASSERT_EQ(j["maximum"].size(), 3u);
            EXPECT_LT(j["minimum"][0].get<int>(), j["maximum"][0].get<int>());
        }
        // Without --coast, coast_points is null rather than zero.
        EXPECT_TRUE(j["coast_points"].is_null());
    }
}

TEST_F(Sentinel3Command, RefusalsAndBadCommandLines) {
    const auto olci = product(dir, true);
    const auto slstr = product(dir, false).string();
    // Removing the band 6 file makes the default OLCI picture impossible, and the refusal names
    // the missing file's full path.
    fs::remove(olci / "Oa06_radiance.nc");
    // A product directory whose name is neither an OLCI nor an SLSTR product.
    fs::create_directories(dir / "S3A_XX_1_EFR____20261213T101500.SEN3");
    const auto png = dir / "r.png";
    const struct {
        std::vector<std::string> args;
        int code;
        std::string says;  // stderr holds it
    } cases[] = {
        {{olci.string()}, 1, (olci / "Oa06_radiance.nc").string() + ": is missing"},
        {{(dir / "S3A_XX_1_EFR____20261213T101500.SEN3").string()}, 1, "neither"},
        {{(dir / "S3A_OL_1_EFR____20261213T101500_gone.SEN3").string()}, 1, "no such directory"},
        {{slstr, "--coast"}, 1, "SLSTR products carry no coast points"},
        {{slstr, "--rgb", "12", "2", "1"}, 1, "has no band 12"},
        {{slstr, "--rgb", "7", "2", "1"}, 1, "S2_radiance_an is 41 x 49, not 20 x 14 as S7_BT_io"},
        {{slstr, "--zoom", "49", "0"}, 1, "lies outside the frame"},
        {{olci.string(), "--coast", "--dir", (dir / "nowhere").string()},
         1,
         "coast.txt: cannot be read"},
        {{slstr, "--rgb", "0", "2", "1"}, 2, "--rgb"},
        {{slstr, "--zoom", "921", "0"}, 2, "--zoom"},
        {{slstr, "--zoom", "1"}, 2, "--zoom"},
        {{slstr, "--contrast", "5"}, 2, "--contrast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args{"sentinel3", "--out", png.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = runTesmar(args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_TRUE(saidInOneLine(run));
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // No case may write the picture, whether it is refused (exit 1) or a bad command line
        // (exit 2). 49 0 is a zoom inside the picture but outside the frame (exit 1), while 921 0
        // falls off the 921-wide picture (exit 2).
        EXPECT_FALSE(fs::exists(png));
    }
}

}  // namespace
