#pragma once
// Where a transect steps: the straight line between two picture points walked in stored lines
// and pixels, one step at most one stored unit along the line's longer axis. Only the steps
// that land on a cell the picture shows are kept; each gives its column of the strip.

#include <cstdint>
#include <vector>

#include "viewer/display/picture_geometry.h"
#include "viewer/scene/data_window.h"

namespace tesmar::analysis {

// The slope given to a vertical line, so that it is walked along its lines.
inline constexpr double kVerticalSlope = 10000.0;

struct TransectPoint {
    int x = 0, y = 0;  // picture pixel, x from the left, y from the top
    bool operator==(const TransectPoint&) const = default;
};

struct TransectStep {
    int t = 0;  // step number, from 1
    std::int64_t storedLine = 0;
    int storedPixel = 0;
    int stripX = 0;  // column of the strip
};

struct TransectPath {
    // The reference end (the strip's left edge, letter A) and the other end (letter F): the
    // western end of a mostly horizontal line, the western end of a mostly vertical one
    // (the upper end when it is exactly vertical).
    TransectPoint start, end;
    // Picture rows per picture column after ordering; kVerticalSlope when vertical.
    double slope = 0;
    bool mostlyHorizontal = true;
    // Samples per degra stored units along the line: the length in picture pixels, at most
    // the window's width in stored pixels plus one.
    int n = 0;
    // Stored pixel and line of `start`, where the walk begins.
    int m = 0;
    std::int64_t o = 0;
    std::vector<TransectStep> steps;  // in walking order
};

// The slope (y2 - y1) / (x2 - x1) in picture pixels, or kVerticalSlope when x1 = x2.
double transectSlope(TransectPoint a, TransectPoint b);

// The walk from the two clicked points over a VIS/IR picture of `window` (not zoomed). Two
// clicks on the same point give n = 0 and no step.
TransectPath transectPath(TransectPoint first, TransectPoint second, const DataWindow& window,
                          const display::PictureGeometry& geometry);

}  // namespace tesmar::analysis
