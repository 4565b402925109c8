// tesmar cloudtops: the tops where `tesmar value` reads their temperatures, the results file
// growing by four lines per file, the keys, the chart, and the rectangle searched.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::TempDir;

// Channels 7, 9 and 10 at 280, 290 and 295 K over a small rectangle, with cold discs in
// channel 9 at 40 N (or 40 S) and the given longitudes, more than 30 pixels apart.
synth::SyntheticScene cloudScene(double lat = 40.0) {
    synth::SyntheticScene s;
    s.content = synth::Content::Uniform;
    s.channels = "------X-XX--";
    s.south = lat > 0 ? 3100 : 500;
    s.north = lat > 0 ? 3220 : 620;
    s.east = 1700;
    s.west = 1900;
    for (const auto& [channel, kelvin] : {std::pair{7, 280.0}, {9, 290.0}, {10, 295.0}})
        s.uniformCounts[static_cast<std::size_t>(channel - 1)] =
            synth::countForTemperature(s, channel, kelvin);
    for (const auto& [lon, kelvin] : {std::pair{0.0, 200.0}, {2.0, 205.0}, {4.0, 210.0}})
        s.plants.push_back({9, lon, lat, 8.0, kelvin});
    return s;
}

std::string str(const nlohmann::ordered_json& j) {
    return std::to_string(j.get<int>());
}

TEST(CloudTopsCommand, TopsAgreeWithValueAndTheResultsLines) {
    TempDir dir;
    auto assembled = cloudScene(-40.0);
    assembled.mark = 's';
    assembled.south = 1;
    assembled.hrv = {11136, 1, 4, 1};  // a narrow HRV window keeps the file small
    const struct {
        const char* what;
        synth::SyntheticScene scene;
        int e;
    } cases[] = {{"standard", cloudScene(), 1}, {"assembled", assembled, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto station = dir / c.what;
        std::filesystem::create_directories(station);
        const auto nat = dir.native(std::string(c.what) + ".nat", c.scene).string();
        const auto r = runTesmar({"cloudtops", "--dir", station.string(), nat});
        ASSERT_EQ(r.code, 0) << r.err;
        const auto j = jsonOut(r.out);
        ASSERT_EQ(j["files"].size(), 1u);
        const auto& f = j["files"][0];
        EXPECT_EQ(f["e"], c.e);
        EXPECT_EQ(f["bsc"], "201903181200");
        ASSERT_EQ(f["tops"].size(), 3u);

        std::string lines;
        for (int k = 0; k < 3; ++k) {
            const auto& top = f["tops"][k];
            EXPECT_EQ(top["rank"], k + 1);
            EXPECT_FALSE(top["start_value"].get<bool>());
            EXPECT_NEAR(top["ttop"].get<double>(), 200 + 5 * k, 0.5);
            // The grid position reads the top's own temperature through `tesmar value`.
            const auto at =
                jsonOut(runTesmar({"nav", "--grid", str(top["line"]), str(top["column"])}).out);
            const auto value = jsonOut(runTesmar({"value", nat, "--channel", "9", "--lon",
                                                  std::to_string(at["lon"].get<double>()), "--lat",
                                                  std::to_string(at["lat"].get<double>())})
                                           .out);
            EXPECT_EQ(value["line"], top["line"]);
            EXPECT_EQ(value["column"], top["column"]);
            EXPECT_DOUBLE_EQ(value["value"].get<double>(), top["ttop"].get<double>());
            // The results line and indices 1 and 2 carry the file's numbering: e less.
            const int line = top["line"].get<int>() - c.e, column = top["column"].get<int>() - c.e;
            const std::string start =
                " 03181200 " + std::to_string(line) + " " + std::to_string(column) + " ";
            EXPECT_EQ(top["text"].get<std::string>().rfind(start, 0), 0u) << top["text"];
            EXPECT_EQ(top["indices"][0], line);
            EXPECT_EQ(top["indices"][1], column);
            EXPECT_EQ(top["indices"][3], static_cast<int>(top["ttop"].get<double>()));
            EXPECT_EQ(top["keys"], (nlohmann::ordered_json{{"k1", 3}, {"k2", 6}, {"q", 2}}));
            lines += top["text"].get<std::string>() + "\n";
        }
        EXPECT_EQ(testing_support::readFile(station / "cloud_analysis.txt"), lines + " \n");

        // Default axes: longitude (index 2) against topTemp (4) on both vertical axes.
        const auto& chart = j["chart"];
        ASSERT_EQ(chart["points"].size(), 3u);
        for (const auto& p : chart["points"]) {
            EXPECT_EQ(p[2], p[1]);
            EXPECT_EQ(p[3], 3);
        }
        EXPECT_LT(chart["r_xy"].get<double>(), -0.9);  // colder to the east here
        EXPECT_DOUBLE_EQ(chart["r_yz"].get<double>(), 1.0);
    }
}

TEST(CloudTopsCommand, ShortSpanKeysAppendedRunsAndUndefinedCorrelations) {
    TempDir dir;
    auto scene = cloudScene();
    scene.time = "201907141215";
    const auto a = dir.native("a.nat", scene).string();
    scene.time = "201907141230";
    const auto b = dir.native("b.nat", scene).string();
    const std::vector<std::string> args{"cloudtops",
                                        "--dir",
                                        dir.path().string(),
                                        "--short-span",
                                        "--axes",
                                        "2",
                                        "4",
                                        "10",
                                        a,
                                        (dir / "missing.nat").string(),
                                        b};
    const auto r = runTesmar(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    ASSERT_EQ(j["files"].size(), 3u);
    EXPECT_EQ(j["files"][0]["tops"][0]["keys"]["k1"], 7);
    EXPECT_EQ(j["files"][0]["tops"][0]["keys"]["k2"], 12);
    EXPECT_TRUE(j["files"][1].contains("skipped"));  // in its place, the run goes on
    EXPECT_EQ(j["files"][2]["tops"][2]["keys"]["k1"], 13);
    // Index 10 (cells 40 to 50 K above the top) is 0 for every top: filed, plotted, and its
    // variance of 0 leaves every coefficient undefined.
    ASSERT_EQ(j["chart"]["points"].size(), 6u);
    for (const auto& p : j["chart"]["points"]) EXPECT_EQ(p[2], 0);
    EXPECT_TRUE(j["chart"]["r_xy"].is_null() && j["chart"]["r_xz"].is_null() &&
                j["chart"]["r_yz"].is_null());

    ASSERT_EQ(runTesmar(args).code, 0);
    const auto text = testing_support::readFile(dir / "cloud_analysis.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);  // four lines per file and run
}

TEST(CloudTopsCommand, TheRectangleFromLimitsOrTheDataWindow) {
    TempDir dir;
    const auto nat = dir.native("tops.nat", cloudScene()).string();
    const auto tops = [&](std::vector<std::string> extra) {
        std::vector<std::string> args{"cloudtops", "--dir", dir.path().string(), nat};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = runTesmar(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return jsonOut(r.out)["files"][0]["tops"];
    };
    // Ten by ten pixels of 290 K: all near the first, so slots 2 and 3 keep their start
    // values and are analysed at the grid's corner (1 1 and 2 2 as `tesmar value` numbers it).
    const auto small = tops({"--limits", "3120", "3129", "1750", "1759"});
    EXPECT_EQ(small[0]["line"], 3120);
    EXPECT_EQ(small[0]["column"], 1750);
    EXPECT_NEAR(small[0]["ttop"].get<double>(), 290, 0.5);
    for (int k = 1; k < 3; ++k) {
        EXPECT_TRUE(small[k]["start_value"].get<bool>());
        EXPECT_EQ(small[k]["ttop"], 399.0 + k);
        EXPECT_EQ(small[k]["line"], k);
        EXPECT_EQ(small[k]["n50"], 3721);
    }
    // A window over all three discs finds them; one far from the file searches nothing.
    const auto near = tops({"--centre", "2", "40", "--scope", "1"});
    EXPECT_NEAR(near[0]["ttop"].get<double>(), 200, 0.5);
    EXPECT_FALSE(near[2]["start_value"].get<bool>());
    for (const auto& top : tops({"--centre", "30", "0"}))
        EXPECT_TRUE(top["start_value"].get<bool>());
}

TEST(CloudTopsCommand, RefusesBadEntriesAndUnreadableInput) {
    TempDir dir;
    const auto nat = dir.native("a.nat", cloudScene()).string();
    const auto here = dir.path().string();
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"cloudtops", "--dir", here, (dir / "missing.nat").string()},
         1,
         "no file could be analysed"},
        {{"cloudtops", "--dir", (dir / "none").string(), nat}, 1, "cannot be opened for appending"},
        {{"cloudtops", "--dir", here, nat, "--axes", "2", "4", "11"}, 2, "a cloud index"},
        {{"cloudtops", "--dir", here, nat, "--axes", "0", "4", "4"}, 2, "a cloud index"},
        {{"cloudtops", "--dir", here, nat, "--limits", "3000", "2000", "1700", "1900"},
         2,
         "lies north"},
        {{"cloudtops", "--dir", here, "--limits", "3000", "3100", "1700", "1.5", nat}, 2, "1.5"},
        {{"cloudtops", "--dir", here, nat, "--limits", "3000", "3100", "1700", "1900", "--centre",
          "0", "40"},
         2,
         "excludes"},
        {{"cloudtops", "--dir", here, nat, "--scope", "6"}, 2, "a scope"},
        {{"cloudtops", "--dir", here}, 2, "FILE.nat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto r = runTesmar(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
