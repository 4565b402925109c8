#pragma once
// The scatter's 3-D view: the square's values of the three channels, each standardised
// (minus its mean, over its spread), seen from an azimuth and an elevation, with the three
// channel axes and six edges of the unit cube as a frame. A point's depth tells whether it
// lies behind the screen (drawn black) or before it (red).

#include <array>
#include <vector>

#include "viewer/analysis/scatter.h"

namespace tesmar::analysis {

// The window's sliders: azimuth -18..18 and elevation 0..18, in steps of 5 degrees.
inline constexpr int kSpaceDefaultAzimuth = -3;
inline constexpr int kSpaceDefaultElevation = 4;

struct SpacePoint {
    double x = 0, y = 0, z = 0;
};

// The samples standardised channel by channel; empty when there are none or a channel is
// constant in the square (no spread to divide by).
std::vector<SpacePoint> standardised(const std::vector<ScatterSample>& samples,
                                     const ScatterStatistics& stats);

struct Projected {
    double h = 0, v = 0, depth = 0;
    bool behind() const { return depth <= 0; }
};
// The point seen from azimuth `a` and elevation `b`, both in degrees.
Projected project(SpacePoint p, double azimuthDeg, double elevationDeg);

struct SpaceSegment {
    Projected from, to;
};
struct SpaceFrame {
    std::array<SpaceSegment, 3> axes;   // red (1,0,0), green (0,1,0), blue (0,0,1) from 0
    std::array<SpaceSegment, 6> edges;  // of the unit cube, drawn in black
};
SpaceFrame spaceFrame(double azimuthDeg, double elevationDeg);

}  // namespace tesmar::analysis
