#pragma once
// The texts written beside the contour lines, and the draw that decides which contour starts
// get one.

#include <cstdint>
#include <functional>
#include <string>

namespace tesmar::formats {

// How a driver writes its levels.
enum class LabelKind {
    PointData,  // the physical value of the level, shortened by the digit rule
    Ozone,      // the level itself (the grid holds the ozone index), by the digit rule
    Grib,       // the physical value scaled to about three figures, with two decimals
};

// The digit rule: for f = 10^8 down to 100, a value at least f in magnitude keeps its last
// digits (d mod f) with `lastDigits`, else loses its last ones (d div (f / 100)). Large values
// thus read as three figures, or as their last two with `lastDigits`.
std::int64_t digitRule(std::int64_t d, bool lastDigits);

// The GRIB label of level `pd` (0..1000) of a field between `damin` and `damax`:
// V = damin + pd / 1000 * (damax - damin), k = round(-log10(|damax + damin| + 1e-40)) limited
// to -9..9 (a field symmetric about 0 would give 40 and overflow N), N = round(10^k * 1000 * V)
// held in 64 bits (saturated), written as N / 100 with two decimals.
struct GribLabel {
    int k = 0;
    std::int64_t n = 0;
    std::string text;
};
int gribLabelExponent(double damin, double damax);
GribLabel gribLabel(int pd, double damin, double damax);

// The label of level `pd` for a driver's label kind. `bufr` (labels of BUFR products) writes the
// level itself, divided by 100 (integer division) when above 1000, whatever the kind.
std::string contourLabel(LabelKind kind, int pd, double damin, double damax, bool lastDigits,
                         bool bufr);

// A draw in 0..s-1 for the labelling rule: a contour start gets its label when the draw is 0.
using LabelDraw = std::function<int(int s)>;
// Draws from a Mersenne twister seeded with `seed` (mt19937 is specified to the bit, so a seed
// gives the same labels on every build).
LabelDraw seededLabelDraw(std::uint32_t seed);

}  // namespace tesmar::formats
