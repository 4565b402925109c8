/*
 * Checks how place lists and per-file values become charts. parseLocations reads a header line and
 * then "lon lat name" lines, keeping at most three named places, and refuses bad input by naming
 * the offending line. seriesChart takes SeriesFile values, each holding one optional set of cells
 * per location, and builds one series per location. Points are ordered by the time in each file's
 * name, with minutes after the earliest time on the x axis. The file and t9t10 helpers build those
 * inputs with only channels 9 and 10 set.
 */
#include "viewer/analysis/time_series.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tesmar::analysis;

TEST(Locations, ParsedAsTheWindowReadsThem) {
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"header\n-370 4042 city of Madrid\n855 4737 Zurich\n", {"Madrid", "Zurich"}},
        {"header\n100 200 ## not this one\n300 400 Lagos\n", {"Lagos"}},  // "##" passes the line over
        {"h\n1 1 Aa\n2 2 Bb\n3 3 Cc\n4 4 Dd\n", {"Aa", "Bb", "Cc"}},     // three at the most
        {"h\n1 1 no capitals here\n", {""}},
        {"h\r\n1 1 ABCDEFGHIJKLMNOPQRSTUV\r\n", {"ABCDEFGHIJKLMNOPQR"}},  // 18 characters, no CR
        {"h\n\n1 1 Aa\n", {"Aa"}},                                        // blank lines skipped
    };
    // The expected names show the name starts at its first capital letter: "city of Madrid" gives
    // "Madrid", a line with no capital gives "", and a name is cut to 18 characters without its
    // CR.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseLocations(c.text);
        ASSERT_TRUE(parsed) << parsed.error();
        std::vector<std::string> names;
        for (const auto& l : *parsed) names.push_back(l.name);
        EXPECT_EQ(names, c.names);
    }
    const auto madrid = parseLocations("header\n-370 4042 Madrid\n");
    // Coordinates are written in hundredths of a degree, so -370 and 4042 become -3.70 and 40.42.
    EXPECT_DOUBLE_EQ((*madrid)[0].lon, -3.70);
    EXPECT_DOUBLE_EQ((*madrid)[0].lat, 40.42);
}

TEST(Locations, RefusedWithTheLineThatIsWrong) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"header only\n", "names no location"},
        {"h\n## a comment\n", "names no location"},
        {"h\nMadrid -370 4042\n", "line 2 does not start"},
        {"h\n1 1 Aa\n1.5 2 Bb\n", "line 3 does not start"},
        {"h\n19000 100 Far\n", "line 2 holds a place off the Earth"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseLocations(c.text);
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_NE(parsed.error().find(c.says), std::string::npos) << parsed.error();
    }
}

// One location whose channel k holds `values[k]` in its own cell.
SeriesFile file(const std::string& bsc, std::array<double, 12> values, int locations = 1) {
    SeriesFile f{bsc + ".nat", bsc, {}};
    LocationCells cells{};
    // Only cell 4 of each channel is filled, and the expected values show the chart reads that
    // cell.
    for (std::size_t c = 0; c < 12; ++c) cells[c][4] = values[c];
    for (int l = 0; l < locations; ++l) f.locations.emplace_back(cells);
    return f;
}

// Channels are numbered from 1, so channels 9 and 10 sit at indices 8 and 9. Every other channel
// stays 0, which the chart treats as having no value.
std::array<double, 12> t9t10(double t9, double t10) {
    std::array<double, 12> v{};
    v[8] = t9;
    v[9] = t10;
    return v;
}

TEST(SeriesChart, ChannelsDifferencesAndFactors) {
    const std::vector<SeriesFile> files{file("202612131200", t9t10(280, 278)), file("202612131215", t9t10(281, 0)),
                                        file("202612131230", t9t10(0, 277))};
    const std::vector<Location> here{{"Here", 0, 0}};
    const struct {
        SeriesChannels ch;
        std::vector<std::array<double, 2>> points;
    } cases[] = {
        {{9, 10, 0}, {{0, 280}}},               // drawn only where channel 10 is positive too
        {{9, 10, 10}, {{0, 2}}},                // the split-window difference
        {{9, 0, 10}, {{0, 280}, {15, 281}}},    // no difference channel: the value wherever positive
        {{10, 0, 0}, {{0, 278}, {30, 277}}},
    };
    // The three files lie 15 minutes apart, giving x = 0, 15 and 30. In the first case, the file
    // where channel 10 is 0 is dropped, so only (0, 280) remains.
    for (const auto& c : cases) {
        const auto chart = seriesChart(files, here, c.ch);
        ASSERT_TRUE(chart) << chart.error();
        ASSERT_EQ(chart->series.size(), 1u);
        EXPECT_EQ(chart->series[0], c.points) << c.ch.channel << " " << c.ch.difference << " " << c.ch.factor;
    }
}

TEST(SeriesChart, OrderedByTheFullTimeAcrossADecade) {
    // Chosen out of order, two at the same time, one with a time that is no time.
    std::vector<SeriesFile> files{file("202001010015", t9t10(3, 1)), file("201912312345", t9t10(1, 1)),
                                  file("202001010015", t9t10(4, 1)), file("            ", t9t10(9, 1)),
                                  file("201912312345", t9t10(2, 1))};
    const auto chart = seriesChart(files, {{"Aa", 0, 0}}, {9, 0, 0});
    ASSERT_TRUE(chart) << chart.error();
    // Indices 1 and 4 (23:45) keep their chosen order ahead of 0 and 2 (00:15, 30 minutes later
    // across the year's end). The blank time at index 3 is left out.
    EXPECT_EQ(chart->order, (std::vector<int>{1, 4, 0, 2}));
    EXPECT_EQ(chart->series[0], (std::vector<std::array<double, 2>>{{0, 1}, {0, 2}, {30, 3}, {30, 4}}));
    EXPECT_EQ(chart->skipped, (std::vector<std::string>{"            .nat"}));
    EXPECT_EQ(chart->axis, "Minutes after 201912312345");
}

TEST(SeriesChart, TitlesLocationsWithoutValuesAndEntries) {
    auto f = file("202612131200", t9t10(280, 278), 3);
    // A location without cells gives an empty series, while the other two still get their point.
    f.locations[1].reset();  // off the disk in this file
    const std::vector<Location> three{{"Madrid", 0, 0}, {"Lagos", 0, 0}, {"Zurich", 0, 0}};
    const auto chart = seriesChart({f}, three, {9, 10, 0});
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->title, "RED Madrid    :::   GREEN Lagos   :::   BLUE Zurich");
    EXPECT_EQ(chart->series[0].size(), 1u);
    EXPECT_TRUE(chart->series[1].empty());
    EXPECT_EQ(chart->series[2].size(), 1u);
    // Channel 0 or 13, difference 13 or -1 and a NaN factor are each refused, although a
    // difference or factor of 0 was accepted above.
    for (const SeriesChannels bad : {SeriesChannels{0, 10, 0}, SeriesChannels{13, 10, 0}, SeriesChannels{9, 13, 0},
                                     SeriesChannels{9, -1, 0}, SeriesChannels{9, 10, std::nan("")}})
        EXPECT_FALSE(seriesChart({f}, three, bad));
}

}  // namespace
