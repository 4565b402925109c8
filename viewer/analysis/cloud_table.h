#pragma once
// The table of filed cloud tops and the chart that compares them: any index against any
// other over every top filed, with the correlations of the three indices chosen.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "viewer/analysis/cloud_tops.h"
#include "viewer/display/overlays.h"

namespace tesmar::analysis {

// Keyed by the first key (1..24), the second (0..23), the quarter of the day (0..3) and the
// top's rank (1..3). An entry holds the ten indices of the last top filed under its keys;
// `filled` tells a filed 0 from an entry nothing was filed in.
class CloudTable {
  public:
    struct Entry {
        FiledIndices indices{};
        bool filled = false;
    };
    static constexpr int kFirstKeys = 24, kSecondKeys = 24, kQuarters = 4, kRanks = 3;

    CloudTable();
    // False (and nothing filed) when a key or the rank is out of range.
    bool file(const CloudKeys& keys, int rank, const FiledIndices& indices);
    // Nothing when a key or the rank is out of range.
    const Entry* at(int k1, int k2, int q, int rank) const;
    // Empties every entry ("New slots").
    void clear();
    // Entries filled, in table order.
    int filledCount() const;

  private:
    std::vector<Entry> entries_;
};

// The name under which an index (1..10) is shown; empty outside.
std::string_view cloudIndexName(int index);
bool validCloudIndex(int index);

// The indices on the three axes: bottom, left and right.
struct CloudAxes {
    int x = 2, y = 4, z = 4;
};

using display::Rgb;
// A colour as the desktop stores it (0x00BBGGRR).
Rgb rgbOfColorRef(std::uint32_t colour);

struct CloudPoint {
    int x = 0, y = 0, z = 0;  // the filed values of the three axes' indices
    int k1 = 1;
    Rgb colour;  // of the left-axis point: red falls and green rises with the first key
};

struct CloudChart {
    std::string_view bottomTitle, leftTitle, rightTitle;
    // Colder tops higher (temperature on a vertical axis), the east on the right (longitude at
    // the bottom).
    bool bottomInverted = false, leftInverted = false, rightInverted = false;
    Rgb leftSeries, rightSeries;  // the series' own colours (the legend)
    std::vector<CloudPoint> points;
    bool rightPoints = true;  // the (x, z) points in red on the right axis
    // Pearson's r of x with y, x with z, y with z; none when nothing was plotted or one of
    // the three variances is 0.
    std::optional<double> rXY, rXZ, rYZ;
};
inline constexpr Rgb kRightPointColour{255, 0, 0};

// The chart of the filed entries. `indiColour` is the desktop's advancing scatter colour.
// Axes must be valid indices (validCloudIndex); an invalid one gives an empty chart.
CloudChart cloudChart(const CloudTable& table, const CloudAxes& axes, bool noRightScale,
                      std::uint32_t indiColour = 0);

}  // namespace tesmar::analysis
