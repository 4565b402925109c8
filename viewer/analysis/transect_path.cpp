#include "viewer/analysis/transect_path.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "viewer/display/picture_fill.h"

namespace tesmar::analysis {

namespace {

// The stored unit nearest to a position on the line. Truncating instead would put a vertical
// line one column east of the column clicked (m - 0.0001 truncates to m - 1), and a line of
// small slope one stored line off from its second step on.
std::int64_t nearest(double v) {
    return static_cast<std::int64_t>(std::floor(v + 0.5));
}

}  // namespace

double transectSlope(TransectPoint a, TransectPoint b) {
    if (a.x == b.x) return kVerticalSlope;
    return static_cast<double>(b.y - a.y) / static_cast<double>(b.x - a.x);
}

TransectPath transectPath(TransectPoint first, TransectPoint second, const DataWindow& window,
                          const display::PictureGeometry& geometry) {
    TransectPath path;
    const int degra = std::max(1, window.degra);
    TransectPoint p1 = first, p2 = second;
    path.slope = transectSlope(p1, p2);
    path.mostlyHorizontal = std::fabs(path.slope) < 1;
    if (path.mostlyHorizontal) {
        if (p2.x < p1.x) std::swap(p1, p2);
        path.start = p1;
        path.end = p2;
    } else {
        if (p2.y < p1.y) std::swap(p1, p2);
        // Two clicks on one point: the nudge keeps the slope defined (the vertical rule again,
        // never a division by x2 - x1 = 0); the walk below is empty all the same.
        TransectPoint nudged = p2;
        if (nudged.y == p1.y) nudged.y += 1;
        path.slope = transectSlope(p1, nudged);
        // Walked from its lower end when it leans to the left, else from its upper end: the
        // strip then starts at the western end either way.
        const bool fromBelow = path.slope <= 0;
        path.start = fromBelow ? p2 : p1;
        path.end = fromBelow ? p1 : p2;
    }
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const auto length = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    path.n = std::max(0, std::min(length, window.lac - window.fic + 1));

    const auto cells = display::cellMapping(window);
    path.m = cells.storedPixel(geometry.rasterCol(path.start.x));
    path.o = cells.storedLine(geometry.rasterRow(path.start.y));
    if (path.n == 0) return path;

    // Pixels grow to the west (left) and lines to the north (up), degra stored units per
    // picture pixel: the picture's slope is also the slope in stored units.
    const double n = path.n;
    const double d = path.slope;
    const double m = path.m;
    const auto o = static_cast<double>(path.o);
    const double direction = d <= 0 ? 1.0 : -1.0;  // mostly vertical: north from below
    const int steps = path.n * degra;
    path.steps.reserve(static_cast<std::size_t>(path.n) + 1);
    for (int t = 1; t <= steps; ++t) {
        TransectStep step;
        step.t = t;
        std::int64_t along = 0;  // stored units from the start along the longer axis
        // The longer axis advances by at most one stored unit a step; the other coordinate is
        // the one on the line nearest to the unit reached, so every cell lies on the line.
        if (path.mostlyHorizontal) {
            const double a = m - (t - 1) * dx / n;
            step.storedPixel = static_cast<int>(std::floor(a));
            step.storedLine = nearest(o + d * (step.storedPixel - m));
            along = path.m - step.storedPixel;
        } else {
            const double a = o + direction * (t - 1) * dy / n;
            step.storedLine = static_cast<std::int64_t>(std::floor(a));
            step.storedPixel =
                static_cast<int>(nearest((static_cast<double>(step.storedLine) - o) / d + m));
            along = std::abs(path.o - step.storedLine);
        }
        // Only the cells the picture shows: every degra-th stored unit from the start.
        if (along % degra != 0) continue;
        step.stripX = static_cast<int>(along / degra);
        path.steps.push_back(step);
    }
    return path;
}

}  // namespace tesmar::analysis
