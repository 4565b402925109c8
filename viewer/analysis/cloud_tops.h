#pragma once
// Convective cloud tops: the three coldest channel-9 pixels of a rectangle that lie apart from
// each other, the ten indices that describe the 61 x 61 window around each, the line the
// results file keeps of it and the keys under which the comparison table files it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/analysis/fixed_text.h"

namespace tesmar::analysis {

// A full-disk grid position in the numbering of the top list (see cloud_reading.h).
struct GridPosition {
    int line = 0, column = 0;
};

// One slot of the top list: its value is the negated channel-9 temperature, so the coldest
// pixel has the largest value.
struct TopSlot {
    double value = 0;
    GridPosition at;
    bool startValue = false;  // still one of the list's start entries (no pixel took it)
};

// The three coldest pixels seen so far, each at least 30 (line plus column distance) from
// the others, slot 0 the coldest.
class TopList {
  public:
    static constexpr int kNear = 30;

    TopList();
    // Offers the value of a pixel; a candidate near a better slot is dropped, one near a
    // worse slot replaces it, any other pushes the slots below it down.
    void offer(double value, GridPosition at) {
        // The slots stay ordered, so nothing at or below the third changes the list: the
        // search offers every pixel of the rectangle and almost all stop here.
        if (value > slots_[2].value) offerAboveThird(value, at);
    }
    // Not "slots", which Qt takes for a keyword in the windows that include this.
    const std::array<TopSlot, 3>& topSlots() const { return slots_; }

  private:
    void offerAboveThird(double value, GridPosition at);
    std::array<TopSlot, 3> slots_;
};

// Channel temperatures (K) of the window around a top, indexed by line and column offset
// -30..30 from it; 0 means the cell has no value (outside the stored area, or no signal).
inline constexpr int kWindowHalf = 30;
inline constexpr int kWindowSide = 2 * kWindowHalf + 1;
struct TopWindow {
    using Grid = std::array<double, kWindowSide * kWindowSide>;
    Grid t9{}, t10{}, t7{};

    static constexpr std::size_t cell(int dl, int dc) {
        return static_cast<std::size_t>((dl + kWindowHalf) * kWindowSide + dc + kWindowHalf);
    }
};

// What the window says about its top.
struct TopIndices {
    double ttop = 0;       // the top's temperature (K)
    double entropy = 0;    // of the histogram of channel 9 within 50 K above the top
    double roughness = 0;  // standard deviation of channel 9 over the 11 x 11 centre
    double f79 = 0;        // percent of the cells within 20 K where channel 7 is colder than 9
    double f20 = 0;        // percent of the cells within 50 K that lie within 20 K
    double signCorr = 0;   // mean sign of (T9 - T10) x (T7 - T9) over the cells within 20 K
    double curv = 0;       // the bands +5, +25 and +45 K compared
    int n50 = 0, n20 = 0;  // cells within 50 K and within 20 K of the top
    int n5 = 0, n25 = 0, n45 = 0;
};

TopIndices windowIndices(const TopWindow& window, double ttop);

// The ten values the comparison table files for a top, index 1 first: line, column,
// entropy x 10, temperature, roughness x 10, f79, f20 (all truncated), n5, n25, n45.
inline constexpr int kCloudIndexCount = 10;
using FiledIndices = std::array<std::uint16_t, kCloudIndexCount>;
FiledIndices filedIndices(GridPosition top, const TopIndices& indices);

// The keys of a scene time: with a short time span the minute (k1 1..24) and the hour (k2),
// else the month and the third of the month; q the quarter of the day.
struct CloudKeys {
    int k1 = 1, k2 = 0, q = 0;
};
// Empty unless every field of `bsc` ("yyyymmddhhmm") lies within its calendar range.
std::optional<CloudKeys> cloudKeys(std::string_view bsc, bool shortSpan);

// The results file's line of a top (without the line end): month, day, hour and minute of
// the scene, the top's position and its indices.
std::string resultsLine(std::string_view bsc, GridPosition top, const TopIndices& indices);


}  // namespace tesmar::analysis
