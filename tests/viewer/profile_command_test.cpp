// `tesmar profile`: the sounding a click at a place would plot, with its levels.

#include <gtest/gtest.h>

#include "tools/synth/iasi_writer.h"
#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"

using namespace bufr_synth;
using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;

namespace {

// Two BUFR messages joined into one file. The first sounding has two pressure levels, the second
// of them without a temperature, and only one humidity level. The second sounding lies far off, at
// 10 N 20 E.
std::string iasiFile() {
    const Bytes b = joined(
        {iasiMessage({.latitude = 40.25, .longitude = -3.75,
                      .temperature = {{8500000, 28315}, {5000000, std::nullopt}},
                      .humidity = {{8500000, 123456}},
                      .surfaceTenths = 2900}),
         iasiMessage({.latitude = 10, .longitude = 20, .temperature = {{1000000, 22000}}, .humidity = {}, .surfaceTenths = 0})});
    return std::string(b.begin(), b.end());
}

}  // namespace

TEST(ProfileCommand, TheSoundingInTheWholeDegreeWithItsLevels) {
    TempDir dir;
    dir.write("iasi.bufr", iasiFile());
    // The click is less than a degree from the first sounding in both coordinates and far from the
    // second, so index 1 names the first of the two.
    const auto run = runTesmar(
        {"profile", (dir / "iasi.bufr").string(), "--lon", "-3.4", "--lat", "39.6"});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto j = jsonOut(run.out);
    EXPECT_EQ(j["soundings"], 2);
    EXPECT_EQ(j["index"], 1);
    // The tenths are the sounding's own coordinates times ten with the fraction dropped: -3.75
    // gives -37 and 40.25 gives 402.
    EXPECT_EQ(j["lon_tenths"], -37);
    EXPECT_EQ(j["lat_tenths"], 402);
    ASSERT_EQ(j["levels"].size(), 2u);
    // Each level is a triple of pressure, temperature and humidity: 8500000 / 10000 gives 850,
    // 28315 / 100 gives 283.15 and 123456 / 100 gives 1234.56.
    EXPECT_DOUBLE_EQ(j["levels"][0][0].get<double>(), 850);
    EXPECT_DOUBLE_EQ(j["levels"][0][1].get<double>(), 283.15);
    EXPECT_DOUBLE_EQ(j["levels"][0][2].get<double>(), 1234.56);
    EXPECT_TRUE(j["levels"][1][1].is_null());  // missing temperature
    EXPECT_TRUE(j["levels"][1][2].is_null());  // no second humidity level

    // A place with no sounding near it is still a success, with a null index and null levels
    // rather than an error exit.
    const auto none =
        runTesmar({"profile", (dir / "iasi.bufr").string(), "--lon", "50", "--lat", "50"});
    ASSERT_EQ(none.code, 0) << none.err;
    EXPECT_TRUE(jsonOut(none.out)["index"].is_null());
    EXPECT_TRUE(jsonOut(none.out)["levels"].is_null());
}

TEST(ProfileCommand, RefusesFilesAndOptions) {
    TempDir dir;
    dir.write("not.bufr", std::string(2000, 'x'));
    const std::string missing = (dir / "missing.bufr").string();
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"profile", missing, "--lon", "0", "--lat", "0"}, 1},
        {{"profile", (dir / "not.bufr").string(), "--lon", "0", "--lat", "0"}, 1},
        {{"profile", missing, "--lon", "200", "--lat", "0"}, 2},
        {{"profile", missing, "--lat", "0"}, 2},
    };
    // The last two cases name a missing file yet expect exit 2, so a bad command line is reported
    // before the file is opened.
    for (const auto& c : cases) {
        const auto run = runTesmar(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_TRUE(saidInOneLine(run)) << run.out << run.err;
    }
}
