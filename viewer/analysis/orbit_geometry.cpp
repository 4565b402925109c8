#include "viewer/analysis/orbit_geometry.h"

#include <cmath>

namespace tesmar::analysis {

Vector3 placeDirection(double lat, double lon) {
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

// The semi-major axis is (32/7) tau^(2/3) Earth radii: K = 16 (1 - e^2) / 7 and the inverse
// semi-latus rectum tau^(-2/3) / (2K).
OrbitShape::OrbitShape(const OrbitSettings& s)
    : e_(s.eccentricity),
      omega_(s.highNode),
      k_(16 * (1 - s.eccentricity * s.eccentricity) / 7),
      pInverse_(std::pow(s.tau, -2.0 / 3.0) / (2 * k_)),
      rate_(std::sqrt(k_) * std::cbrt(s.tau) * 0.002) {}

OrbitShape::Step OrbitShape::advance(double v, double dt) const {
    Step out{v, inverseDistance(v)};
    for (int n = 0; n < 100; ++n) {
        out.inverse = inverseDistance(out.v);
        out.v += rate_ * out.inverse * out.inverse * dt / 100;
    }
    return out;
}

Vector3 satelliteDirection(double i, double v) {
    return {std::cos(i) * std::cos(v), std::sin(v), std::sin(i) * std::cos(v)};
}

double nodeLongitude(double i, double v) {
    // Equal to arctan(tan v / cos i), put in its quadrant, below 90 degrees of inclination.
    return std::atan2(std::sin(v), std::cos(i) * std::cos(v));
}

}  // namespace tesmar::analysis
