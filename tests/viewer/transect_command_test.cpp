// tesmar transect: every sample's values as `tesmar value` reads them at its grid position, the
// chart's series, the strip, and the refusals.

#include <gtest/gtest.h>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/display/picture_files.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/native_scene.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::TempDir;

// Builds the synthetic scene that each test writes into its own temporary folder as a native file.
synth::SyntheticScene patternBand() {
    return testing_support::patternBand("XXXXXX-XXXXX");
}

// `tesmar value` of channel k at a grid position.
nlohmann::ordered_json valueAt(const std::string& file, int k, int line, int column) {
    // `tesmar nav --grid` turns the grid position into the lon/lat of that cell. `dump()` writes
    // those JSON numbers as text for the next command line.
    const auto place = jsonOut(
        runTesmar({"nav", "--file", file, "--grid", std::to_string(line), std::to_string(column)})
            .out);
    const auto r = runTesmar({"value", file, "--channel", std::to_string(k), "--lon",
                              place["lon"].dump(), "--lat", place["lat"].dump()});
    // A failing run is reported but not fatal, so the caller's own line and column checks show
    // where the failure lands.
    EXPECT_EQ(r.code, 0) << r.err;
    return jsonOut(r.out);
}

TEST(TransectCommand, SamplesAgreeWithValueAtTheirGridPositions) {
    TempDir dir;
    const auto nat = dir.native("pattern.nat", patternBand()).string();
    const auto scene = tesmar::readNativeHeader(nat);
    ASSERT_TRUE(scene) << scene.error();
    const auto strip = (dir / "strip.png").string();
    // The --at numbers are two x y pairs, (90, 10) and (5, 60). Channels 9, 1 and 4 become the
    // chart's series in that order, and --strip also writes the strip picture.
    const auto r = runTesmar({"transect", nat, "--at", "90", "10", "5", "60", "--centre", "0", "0",
                              "--channels", "9", "1", "4", "--strip", strip});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    // The given ends come out swapped: x = 5 from the second pair becomes p1.
    EXPECT_EQ(j["p1"]["x"], 5);  // the western end first
    EXPECT_EQ(j["p2"]["x"], 90);
    EXPECT_EQ(j["m"], j["p1"]["pixel"]);
    EXPECT_EQ(j["o"], j["p1"]["line"]);
    // Channel 7 is the only one this file lacks.
    EXPECT_EQ(j["absent"], nlohmann::ordered_json::array({7}));
    const auto& samples = j["samples"];
    // The ends are 85 apart in x alone, so a sampling of about one point per grid step gives more
    // than 80 samples.
    ASSERT_GT(samples.size(), 80u);

    const auto mid = j["midpoint"];
    // `*sun` is used below without a check, so the scene's header must give a sun geometry for
    // this test to run.
    const auto sun = tesmar::calib::geome(scene->bsc);
    // Only the first, middle and last samples are checked. Each checked channel costs two tesmar
    // runs (nav, then value), so 3 samples by 10 present channels already make 60 runs.
    for (const std::size_t i : {std::size_t{0}, samples.size() / 2, samples.size() - 1}) {
        const auto& s = samples[i];
        const int line = s["line"].get<int>(), column = s["pixel"].get<int>();
        SCOPED_TRACE(std::to_string(line) + " " + std::to_string(column));
        // All 11 channels are checked, not only the chosen ones: `values` holds every channel,
        // with channel k at index k - 1.
        for (int k = 1; k <= 11; ++k) {
            const double got = s["values"][static_cast<std::size_t>(k - 1)].get<double>();
            if (k == 7) {
                EXPECT_EQ(got, 0.0);  // absent: never read from channel 8's record
                continue;
            }
            const auto value = valueAt(nat, k, line, column);
            // The lon/lat round trip must land on the sample's own cell, or the two values would
            // not be comparable.
            ASSERT_EQ(value["line"], line);
            ASSERT_EQ(value["column"], column);
            // Channels 1 to 3 take the sun of the line's midpoint, `value` that of the point.
            const double expected =
                k >= 4 ? value["value"].get<double>()
                       : 100 * tesmar::calib::albe(
                                   k, scene->calibration[static_cast<std::size_t>(k - 1)], *sun,
                                   value["count"].get<double>(), mid["lon"].get<double>(),
                                   mid["lat"].get<double>());
            // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place, not more.
            EXPECT_DOUBLE_EQ(got, expected) << "channel " << k;
        }
    }
    // The chart's lines are the chosen channels' values step by step.
    ASSERT_EQ(j["series"].size(), 3u);
    // The series keep the order of --channels (9, 1, 4), not channel order.
    const int chosen[] = {9, 1, 4};
    for (std::size_t c = 0; c < 3; ++c) {
        const auto& series = j["series"][c];
        EXPECT_EQ(series["channel"], chosen[c]);
        ASSERT_EQ(series["points"].size(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Each point is a [t, value] pair whose t is the sample's own position along the line.
            EXPECT_EQ(series["points"][i][0], samples[i]["t"]);
            EXPECT_EQ(series["points"][i][1],
                      samples[i]["values"][static_cast<std::size_t>(chosen[c] - 1)]);
        }
    }
    const auto png = tesmar::display::readPng(strip);
    ASSERT_TRUE(png) << png.error();
    EXPECT_EQ(png->width, j["strip_width"].get<int>());
    // The height is fixed at 158, while the width follows the line's length as the JSON reports
    // it.
    EXPECT_EQ(png->height, 158);
    const auto* mark = png->pixel(0, 110);
    // Only the first three bytes of the pixel are compared.
    EXPECT_EQ((std::array<int, 3>{mark[0], mark[1], mark[2]}), (std::array<int, 3>{0, 250, 0}));
}

TEST(TransectCommand, PlacesGiveTheirGridPositionsAsEnds) {
    TempDir dir;
    const auto nat = dir.native("pattern.nat", patternBand()).string();
    // Without --file, `nav --grid` converts from the navigation alone. The two places are then
    // handed back to transect as lon/lat.
    const auto east = jsonOut(runTesmar({"nav", "--grid", "1830", "1810"}).out);
    const auto west = jsonOut(runTesmar({"nav", "--grid", "1880", "1890"}).out);
    const auto r = runTesmar({"transect", nat, "--from", east["lon"].dump(), east["lat"].dump(),
                              "--to", west["lon"].dump(), west["lat"].dump()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    // Although given as --to, the place at the larger pixel becomes p1.
    EXPECT_EQ(j["p1"]["line"], 1880);  // pixels grow to the west: the western end is p1
    EXPECT_EQ(j["p1"]["pixel"], 1890);
    EXPECT_EQ(j["p2"]["line"], 1830);
    EXPECT_EQ(j["p2"]["pixel"], 1810);
    EXPECT_GT(j["km"].get<double>(), 0);
    // The ends differ by 80 pixels and 50 lines, so n = int(sqrt(6400 + 2500)) = int(94.34) = 94.
    EXPECT_EQ(j["n"].get<int>(), static_cast<int>(std::sqrt(80.0 * 80 + 50 * 50)));
}

TEST(TransectCommand, RefusalsAndBadCommandLines) {
    TempDir dir;
    const auto nat = dir.native("pattern.nat", patternBand()).string();
    const std::vector<std::string> at{"--at", "10", "10", "40", "40", "--centre", "0", "0"};
    // `with` prefixes "transect" and the file. `plus` first adds a valid --at/--centre, so only
    // the extra option can be at fault.
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args{"transect", nat};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const auto plus = [&](std::vector<std::string> more) {
        auto args = at;
        args.insert(args.end(), more.begin(), more.end());
        return with(args);
    };
    // Code 2 marks faults found in the command line itself. Code 1 marks faults found only against
    // the file or the Earth's disk, such as a missing file, an absent channel or a point off the
    // disk.
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {with({"--at", "10", "10", "40", "40"}), 2, "--centre"},
        {with({}), 2, "--from"},
        {plus({"--from", "0", "0", "--to", "1", "1"}), 2, "--at"},
        {with({"--from", "0", "0"}), 2, "--to"},
        {plus({"--channels", "0", "1", "2"}), 2, "channel of the bands"},
        {plus({"--channels", "3", "12", "2"}), 2, "channel of the bands"},
        {with({"--from", "0", "95", "--to", "0", "0"}), 2, "latitude"},
        {{"transect", (dir / "missing.nat").string(), "--at", "1", "1", "2", "2", "--centre", "0",
          "0"},
         1,
         "missing.nat"},
        {plus({"--channels", "7", "1", "2"}), 1, "Channel 7 is not in this file"},
        {plus({"--channel", "12"}), 1, "zoomed or hrv"},
        {plus({"--zoom", "20", "20"}), 1, "zoomed or hrv"},
        {with({"--from", "120", "0", "--to", "0", "0"}), 1, "not on the Earth's disk"},
        {with({"--at", "10", "10", "3000", "40", "--centre", "0", "0"}), 1, "outside the picture"},
    };
    for (const auto& c : cases) {
        const auto r = runTesmar(c.args);
        // Tracing stderr shows, in any failing case, the message tesmar actually gave.
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.code, c.code);
        // Every refusal must be a single line, and it must contain the case's expected words.
        EXPECT_TRUE(testing_support::saidInOneLine(r));
        EXPECT_NE(r.err.find(c.says), std::string::npos);
    }
}

}  // namespace
