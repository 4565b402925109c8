#pragma once
// The click scatterogram: the picture's own bytes in the 21 x 21 pixels around a click, as the
// three byte pairs of a composite picture, or as the histogram of a single-channel (or
// difference) picture with its entropy and the "instability" it is read as.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/display/picture_geometry.h"
#include "viewer/display/raster.h"

namespace tesmar::analysis {

inline constexpr int kScatterogramReach = 10;  // pixels each side of the click

struct Scatterogram {
    bool composite = false;
    std::vector<std::array<std::uint8_t, 3>> pixels;  // composite: each pixel's red, green, blue
    std::array<int, 256> histogram{};                  // otherwise: the red byte's counts
    int n = 0;                                         // pixels taken
    double entropy = 0;
    double instability = 0;  // (entropy - 3) x 80, limited to 0 .. 99
    std::string text;        // "instability= 42%"
};

// The entropy of a histogram of n values as the window figures it: over the non-empty bins,
// -sum (n_b / (n + 1)) ln(n_b / (n + 1)).
double histogramEntropy(const std::array<int, 256>& histogram, int n);
double instabilityOf(double entropy);

// The neighbourhood of picture pixel (x, y), clipped to the picture, from the raster the
// picture was drawn from.
Scatterogram scatterogramAt(const display::Raster& g, const display::PictureGeometry& geometry,
                            int x, int y, bool composite);

}  // namespace tesmar::analysis
