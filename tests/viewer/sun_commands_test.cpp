// tesmar glint and tesmar suntrack: the marks where `tesmar value` finds the points, the track
// written to the station, refusals in one line.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::TempDir;

// The glint found from the scene time must land on the same grid cell that `value` reports for its
// longitude and latitude, so both commands navigate alike.
TEST(GlintCommand, MarksTheGlintWhereValueFindsIt) {
    TempDir dir;
    auto scene = testing_support::smallStandard(1700, 2400);
    scene.time = "202106211130";
    const auto file = dir.native("june.nat", scene).string();
    const auto out = (dir / "glint.png").string();
    const auto r = runTesmar({"glint", file, "--channel", "9", "--centre", "3", "10", "--out", out});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    EXPECT_TRUE(j["possible"]);
    EXPECT_EQ(j["n"], 171);
    EXPECT_EQ(j["marks"], 2);  // the sub-solar point and the glint
    EXPECT_TRUE(j["glint"]["drawn"]);
    const double lon = j["glint"]["lon"], lat = j["glint"]["lat"];
    // std::to_string gives six decimals, so `value` is asked at a rounded position that must still
    // fall in the glint's cell.
    const auto value = jsonOut(runTesmar({"value", file, "--channel", "9", "--lon", std::to_string(lon),
                                          "--lat", std::to_string(lat)})
                                   .out);
    EXPECT_EQ(j["glint"]["line"], value["line"]);
    EXPECT_EQ(j["glint"]["column"], value["column"]);
    EXPECT_TRUE(std::ifstream(out).good());
    // An option of two values before the file leaves the file to the file.
    const auto before = runTesmar({"glint", "--centre", "3", "10", file, "--channel", "9"});
    ASSERT_EQ(before.code, 0) << before.err;
    // The whole glint object, compared as JSON, must match although this run writes no picture.
    EXPECT_EQ(jsonOut(before.out)["glint"], j["glint"]);
}

// Code 1 for a file that is missing or not a Native file, code 2 for a missing file argument, day
// 0 or a precision that is not a number; each must be told in one line.
TEST(GlintCommand, RefusesInOneLine) {
    TempDir dir;
    dir.write("text.nat", "not a Native file");
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"glint", (dir / "missing.nat").string()}, 1},
        {{"glint", (dir / "text.nat").string()}, 1},
        {{"glint"}, 2},
        {{"suntrack", "--day", "0"}, 2},
        {{"suntrack", "--day", "100", "--precision", "x"}, 2},
        {{"suntrack", "--day", "100", "--file", (dir / "text.nat").string()}, 1},
    };
    for (const auto& c : cases) {
        const auto r = runTesmar(c.args);
        // Prints the command word and stderr, so a failing row can be told apart.
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << r.err;
        EXPECT_TRUE(testing_support::saidInOneLine(r));
    }
}

// Located and missing steps of the track together make 96; only located ones reach the station
// file.
TEST(SunTrackCommand, WritesTheTrackItAnswers) {
    TempDir dir;
    const auto r = runTesmar({"suntrack", "--day", "172", "--seed", "3", "--dir", dir.path().string(), "--out",
                              (dir / "map.png").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    EXPECT_EQ(j["points"].size() + j["missing"].size(), 96u);
    // caedentro.txt lands in --dir and must equal, line for line, "step lon lat" of each located
    // point with one decimal.
    std::ifstream in(dir / "caedentro.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string expected;
    for (const auto& p : j["points"]) {
        char line[64];
        std::snprintf(line, sizeof line, "%d %.1f %.1f\n", p["step"].get<int>(), p["lon"].get<double>(),
                      p["lat"].get<double>());
        expected += line;
        // Grid positions as tesmar value numbers them, and the map at 1/8.
        EXPECT_EQ(p["x"], static_cast<int>(462 - p["column"].get<int>() / 8.0));
    }
    EXPECT_EQ(text.str(), expected);
    EXPECT_TRUE(std::ifstream(dir / "map.png").good());
    // The same seed draws the same track.
    const auto again = jsonOut(runTesmar({"suntrack", "--day", "172", "--seed", "3", "--dir", dir.path().string()}).out);
    EXPECT_EQ(again["points"], j["points"]);
}

}  // namespace
