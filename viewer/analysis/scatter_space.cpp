/*
 * Turns the scatter's samples into standardised 3-D points and projects points and a fixed frame
 * onto a view plane. standardised centres and scales each channel by the run's statistics; project
 * rotates by azimuth then elevation into horizontal, vertical and depth; spaceFrame projects its
 * segments through the same function, so points and frame agree for the same angles.
 */
#include "viewer/analysis/scatter_space.h"

#include <cmath>
#include <numbers>

namespace tesmar::analysis {

std::vector<SpacePoint> standardised(const std::vector<ScatterSample>& samples,
                                     const ScatterStatistics& stats) {
    std::vector<SpacePoint> out;
    // The correlations exist exactly when every channel has a spread.
    if (samples.empty() || !stats.rRG) return out;
    const auto& m = stats.mean;
    const auto& sd = stats.sd;
    out.reserve(samples.size());
    for (const auto& s : samples)
        out.push_back({(s.vR - m[0]) / sd[0], (s.vG - m[1]) / sd[1], (s.vB - m[2]) / sd[2]});
    return out;
}

Projected project(SpacePoint p, double azimuthDeg, double elevationDeg) {
    const double a = azimuthDeg * std::numbers::pi / 180;
    const double b = elevationDeg * std::numbers::pi / 180;
    const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    // Azimuth turns about z, then elevation tilts against z; at azimuth 0 and elevation 0, (x, y,
    // z) shows as h = y, v = z with depth x.
    return {sa * p.x + ca * p.y, -sb * ca * p.x + sb * sa * p.y + cb * p.z,
            cb * ca * p.x - cb * sa * p.y + sb * p.z};
}

SpaceFrame spaceFrame(double azimuthDeg, double elevationDeg) {
    const auto seg = [&](SpacePoint from, SpacePoint to) {
        return SpaceSegment{project(from, azimuthDeg, elevationDeg),
                            project(to, azimuthDeg, elevationDeg)};
    };
    const SpacePoint o{0, 0, 0};
    // Axes run from the origin to each unit point; the six edges, with the axes, leave out only
    // the three cube edges meeting at (1,1,1).
    return {{seg(o, {1, 0, 0}), seg(o, {0, 1, 0}), seg(o, {0, 0, 1})},
            {seg({1, 0, 0}, {1, 0, 1}), seg({0, 0, 1}, {1, 0, 1}), seg({0, 0, 1}, {0, 1, 1}),
             seg({0, 1, 1}, {0, 1, 0}), seg({0, 1, 0}, {1, 1, 0}), seg({1, 1, 0}, {1, 0, 0})}};
}

}  // namespace tesmar::analysis
