#pragma once
// Time series of point values: up to three named locations followed through a series of
// Native files, one line per location of a channel's value (or a weighted difference of two
// channels) against the minutes since the oldest file. The values are read once per run; the
// chart is drawn again from them whenever the channels change.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tesmar::analysis {

inline constexpr int kMaxLocations = 3;

struct Location {
    std::string name;
    double lon = 0, lat = 0;  // degrees
};

// A locations file: its first line is skipped; each later line holds longitude x 100 and
// latitude x 100 as whole numbers, then the name. A line holding "##" is passed over; the first
// three others are taken. Fails when a line to be taken does not start with two
// whole numbers, or when no location is left.
station::Result<std::vector<Location>> parseLocations(std::string_view text);

// The name as the chart shows it: from its first capital letter A to Z on (empty without
// one), at most 18 characters.
std::string cleanLocationName(std::string_view text);

// The 3 x 3 values of the twelve channels around one location in one file: [channel - 1][cell],
// cell = 3 x row + column from the south-east corner, cell 4 the location's own pixel. Kelvin
// for channels 4 to 11, albedo in percent otherwise; 0 where the count is at or below the
// channel's zero.
using LocationCells = std::array<std::array<double, 9>, 12>;

struct SeriesFile {
    std::string name;
    std::string bsc;  // its scene time, yyyymmddhhmm
    // Per location: its cells, or nothing when the location is off the disk or its cells
    // leave the stored area.
    std::vector<std::optional<LocationCells>> locations;
};

// The window's entries: the channel, the "Difference channel" (0: none) and the
// "/10* channel" factor as typed; the value plotted is a - factor / 10 x b.
struct SeriesChannels {
    int channel = 9;
    int difference = 10;
    double factor = 0;
};

struct SeriesChart {
    // One line per location, points (minutes since the oldest file, value) in time order.
    std::vector<std::vector<std::array<double, 2>>> series;
    std::string title;      // "RED name    :::   GREEN name   :::   BLUE name"
    std::string axis;       // "Minutes after yyyymmddhhmm"
    std::vector<int> order;         // the files drawn, oldest first (indices into the run)
    std::vector<std::string> skipped;  // files whose scene time is not a time
};

// The chart of a run. Files are ordered by their full scene time, ties in the order chosen;
// minutes count in UTC across any change of year. A point is drawn when the channel's value is
// above 0 (and the difference channel's too, when there is one). Fails on a channel outside
// 1..12, a difference channel outside 0..12 or a factor that is not finite.
station::Result<SeriesChart> seriesChart(const std::vector<SeriesFile>& files, const std::vector<Location>& locations,
                                         const SeriesChannels& channels);

}  // namespace tesmar::analysis
