// tesmar timeseries: the cells of each location as `tesmar value` reads them, files in time
// order across a change of decade, locations outside the stored area without values.

#include <gtest/gtest.h>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::TempDir;

// Scenes straddling midnight at a year's end, the earlier without channel 10, and locs.txt passed
// again as a file of the series.
TEST(TimeSeriesCommand, CellsAgreeWithValueAndFilesRunInTimeOrder) {
    TempDir dir;
    auto scene = testing_support::smallStandard(3100, 3250);  // Madrid's lines, not Lagos'
    scene.time = "202001010015";
    const auto later = dir.native("later.nat", scene).string();
    scene.time = "201912312345";
    scene.channels = "XXXXXXXXX-XX";  // no channel 10
    const auto earlier = dir.native("earlier.nat", scene).string();
    // Header line, then lon*100, lat*100 and name: -370 4042 is -3.70, 40.42.
    dir.write("locs.txt", "name lon*100 lat*100\n-370 4042 Madrid\n339 645 Lagos\n");

    const auto r = runTesmar({"timeseries", "--locations", (dir / "locs.txt").string(), later, earlier,
                              (dir / "locs.txt").string(), "--difference", "0"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    // Files sort by scene time, earlier first, and the unreadable locs.txt entry comes last,
    // marked skipped.
    ASSERT_EQ(j["files"].size(), 3u);
    EXPECT_EQ(j["files"][0]["file"], earlier);
    // 23:45 to 00:15 is 30 minutes, so minutes are counted over the date change.
    EXPECT_EQ(j["files"][1]["minutes"], 30);  // across the new year and decade
    EXPECT_TRUE(j["files"][2].contains("skipped"));
    // The axis is named after the earliest file's time.
    EXPECT_EQ(j["axis"], "Minutes after 201912312345");

    const auto& madrid = j["files"][1]["values"];
    ASSERT_EQ(madrid.size(), 1u);  // Lagos lies outside the stored lines
    // Locations are numbered from 1 in file order.
    EXPECT_EQ(madrid[0]["location"], 1);
    const auto value = jsonOut(runTesmar({"value", later, "--channel", "9", "--lon", "-3.7", "--lat", "40.42"}).out);
    EXPECT_EQ(madrid[0]["line"], value["line"]);
    EXPECT_EQ(madrid[0]["column"], value["column"]);
    // cells is indexed by channel from 0, so [8] is channel 9; entry 4 must equal the value at the
    // location's own cell.
    EXPECT_DOUBLE_EQ(madrid[0]["cells"][8][4].get<double>(), value["value"].get<double>());
    // The south-east cell is one line south and one column east.
    const int line = value["line"].get<int>() - 1, column = value["column"].get<int>() - 1;
    // nav turns the neighbour's line and column into coordinates; `value` at them must return that
    // same cell before its value is compared with entry 0.
    const auto corner = jsonOut(runTesmar({"nav", "--grid", std::to_string(line), std::to_string(column)}).out);
    const auto cornerValue = jsonOut(runTesmar({"value", later, "--channel", "9", "--lon",
                                                std::to_string(corner["lon"].get<double>()), "--lat",
                                                std::to_string(corner["lat"].get<double>())})
                                         .out);
    ASSERT_EQ(cornerValue["line"], line);
    ASSERT_EQ(cornerValue["column"], column);
    EXPECT_DOUBLE_EQ(madrid[0]["cells"][8][0].get<double>(), cornerValue["value"].get<double>());
    // The absent channel keeps 0 in the earlier file.
    for (const auto& v : j["files"][0]["values"][0]["cells"][9]) EXPECT_EQ(v.get<double>(), 0.0);

    // Channel 9 alone: both files; minus channel 10: the file without it drops out.
    EXPECT_EQ(j["series"][0]["points"].size(), 2u);
    EXPECT_TRUE(j["series"][1]["points"].empty());
    const auto split = jsonOut(runTesmar({"timeseries", "--locations", (dir / "locs.txt").string(), later, earlier,
                                          "--factor", "10"})
                                   .out);
    ASSERT_EQ(split["series"][0]["points"].size(), 1u);
    // The single point left sits at 30 minutes, the later file, so the earlier file without
    // channel 10 dropped out.
    EXPECT_EQ(split["series"][0]["points"][0][0], 30.0);
}

// Code 1 when the locations or every Native file cannot be read, code 2 for a bad channel or no
// Native file; stdout stays empty and stderr holds the quoted words.
TEST(TimeSeriesCommand, RefusesBadLocationsAndEntries) {
    TempDir dir;
    const auto nat = dir.native("a.nat", testing_support::smallStandard()).string();
    dir.write("bad.txt", "header\nMadrid -370 4042\n");
    dir.write("good.txt", "header\n-370 4042 Madrid\n");
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"timeseries", "--locations", (dir / "missing.txt").string(), nat}, 1, "cannot be read"},
        {{"timeseries", "--locations", (dir / "good.txt").string(), (dir / "missing.nat").string()}, 1,
         "no file of the series could be read"},
        {{"timeseries", "--locations", (dir / "bad.txt").string(), nat}, 1, "line 2 does not start"},
        {{"timeseries", "--locations", (dir / "bad.txt").string(), nat, "--channel", "13"}, 2, "'13' is not a channel"},
        {{"timeseries", "--locations", (dir / "bad.txt").string()}, 2, "FILE.nat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto r = runTesmar(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
