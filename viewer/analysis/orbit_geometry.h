#pragma once
// The simulated orbit: distances in Earth radii, angles in radians. The orbit angle v is
// counted from the orbit's northernmost point in a frame that does not turn with the Earth.

#include <array>
#include <cmath>

#include "viewer/analysis/orbit_fields.h"

namespace tesmar::analysis {

using Vector3 = std::array<double, 3>;

inline constexpr double kEarthRotation = 7.2722052166430e-5;  // rad/s
inline constexpr double kGeostationaryRadius = 6.61;          // Earth radii

inline double dot(const Vector3& a, const Vector3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The direction of a place of latitude `lat` and non-rotating longitude `lon`.
Vector3 placeDirection(double lat, double lon);

class OrbitShape {
  public:
    explicit OrbitShape(const OrbitSettings& s);

    // The inverse distance at orbit angle v; the largest distance (the apogee) lies at the
    // high node.
    double inverseDistance(double v) const { return (1 - e_ * std::cos(v - omega_)) * pInverse_; }
    double apogee() const { return 1 / ((1 - e_) * pInverse_); }
    double perigee() const { return 1 / ((1 + e_) * pInverse_); }

    // Moves v on by `dt` seconds in 100 steps; `inverse` is the inverse distance of the last
    // step (taken before that step's move, as the view uses it).
    struct Step {
        double v = 0;
        double inverse = 0;
    };
    Step advance(double v, double dt) const;

  private:
    double e_, omega_, k_, pInverse_, rate_;
};

// The satellite's direction at orbit angle v for inclination `i`.
Vector3 satelliteDirection(double i, double v);

// The longitude under the satellite in the non-rotating frame: the angle of its direction,
// right for retrograde orbits too.
double nodeLongitude(double i, double v);

}  // namespace tesmar::analysis
