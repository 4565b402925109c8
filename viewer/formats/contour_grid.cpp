#include "viewer/formats/contour_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesmar::formats {

namespace {

int normalisedLongitude(std::int64_t lon) {
    lon %= 360;
    if (lon > 180) lon -= 360;
    if (lon < -180) lon += 360;
    return static_cast<int>(lon);
}

// The 0..1000 scale of the lined overlay.
int linedValue(double v, double min, double max) {
    if (v == kMissing || !std::isfinite(v) || v < min) return 0;
    if (v > max) return 1000;
    const double scaled = std::trunc((v - min) * 1000.0 / (max - min));
    // Limits at the ends of the doubles can overflow the arithmetic.
    return std::isnan(scaled) ? 0 : static_cast<int>(std::clamp(scaled, 0.0, 1000.0));
}

}  // namespace

ContourGrid linedGrid(const DegreeField& field, double min, double max) {
    ContourGrid grid;
    grid.damin = min;
    grid.damax = max;
    const DegreeBox& b = field.box;
    if (b.south > b.north || b.west > b.east) return grid;
    // In 64 bits: a box from a damaged message can span more than an int holds.
    const auto rows = static_cast<std::size_t>(std::int64_t{b.north} - b.south + 1);
    const auto cols = static_cast<std::size_t>(std::int64_t{b.east} - b.west + 1);
    if (field.nodes.size() != rows * cols) return grid;

    // The box: a box past 180 east is moved west to end there, keeping its width.
    const std::int64_t shift = std::max<std::int64_t>(0, std::int64_t{b.east} - 180);
    grid.imin = std::clamp(b.south, -90, 90);
    grid.imax = std::clamp(b.north, -90, 90);
    grid.jmin = static_cast<int>(std::clamp<std::int64_t>(b.west - shift, -180, 180));
    grid.jmax = static_cast<int>(std::clamp<std::int64_t>(b.east - shift, -180, 180));

    if (!std::isfinite(min) || !std::isfinite(max) || !(max - 1e-20 > min)) return grid;
    bool reachesEast = false;
    // By node index, so a box ending at the largest int does not overflow the loop.
    for (std::size_t r = 0; r < rows; ++r) {
        const std::int64_t lat = std::int64_t{b.south} + static_cast<std::int64_t>(r);
        if (lat < -90 || lat > 90) continue;
        for (std::size_t c = 0; c < cols; ++c) {
            const int at = normalisedLongitude(std::int64_t{b.west} + static_cast<std::int64_t>(c));
            grid.set(static_cast<int>(lat), at, linedValue(field.nodes[r * cols + c], min, max));
            reachesEast = reachesEast || at == 180;
        }
    }
    if (reachesEast)
        for (int lat = -90; lat <= 90; ++lat) grid.set(lat, -180, grid.at(lat, 180));
    return grid;
}

}  // namespace tesmar::formats
