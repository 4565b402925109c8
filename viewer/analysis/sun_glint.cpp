/*
 * Estimates where sunlight glints towards a satellite. sunGlint derives the sun's position from a
 * scene time, then walks latitude north in 0.005 rad steps until the mismatch between sun and
 * satellite zenith cosines changes sign. sunTrack looks for a glint point at each of 96
 * quarter-hour steps with a randomised descent on the reflection mismatch, keeping points still in
 * view and listing the rest as missing. caedentroText and trackMapPoint format found points for
 * text and map.
 */
#include "viewer/analysis/sun_glint.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "viewer/analysis/fast_random.h"
#include "viewer/scene/scene_time.h"

namespace tesmar::analysis {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = 180.0 / kPi;

// |x| / x of the formulas, with +1 at 0 (where the quotient is not a number).
double signOf(double x) { return x < 0 ? -1.0 : 1.0; }

// The cosine of the sun's zenith angle minus the cosine of the satellite's at latitude phi
// and longitude s arccos(w) from the satellite: zero where the two angles are equal.
double mismatch(double phi, double w, double s, double delta, double dsat, double k) {
    const double c = std::cos(phi);
    // max(0, ...) keeps the root real when w strays just past 1 by rounding.
    return w * c * std::cos(delta) * std::cos(dsat) +
           s * std::sqrt(std::max(0.0, 1 - w * w)) * c * std::cos(delta) * std::sin(dsat) +
           std::sin(phi) * std::sin(delta) - (w * k * c - 1) / std::sqrt(1 + k * k - 2 * w * k * c);
}

}  // namespace

// Values of 180 or more come down by whole turns, e.g. 359.5 becomes -0.5; smaller values,
// negative ones included, are returned unchanged.
double glintSatelliteLongitude(double salong) {
    while (salong >= 180) salong -= 360;
    return salong;
}

station::Result<Glint> sunGlint(std::string_view bsc, double salongIn, double h) {
    using R = station::Result<Glint>;
    const auto f = sceneFields(bsc);
    if (!f) return R::failure("the scene time '" + std::string(bsc) + "' is not a time");
    if (!std::isfinite(salongIn)) return R::failure("the satellite's longitude is not a number");
    Glint g;
    // Days on a calendar of 30-day months: 15 March gives 30 x 2 + 15 = 75.
    g.n = 30 * (f->month - 1) + f->day;
    const double a = 0.017202423838958484 * g.n;
    g.ju = a;
    g.zzl = -(9.87 * std::sin(2 * a) - 7.53 * std::cos(a) - 1.5 * std::sin(a));
    g.hs = -0.26179938779914946 * (f->hour + (f->minute + g.zzl + 7) / 60 - 12);
    // Only above 180, as the satellite's field is read; a copy, the scene keeps its own.
    g.salong = salongIn > 180 ? glintSatelliteLongitude(salongIn) : salongIn;
    // hs and salong are both in radians here; subsolar shows hs as the sun's longitude, so dsat is
    // its offset from the satellite.
    const double dsat = g.hs - g.salong * kPi / 180;
    g.fis = dsat;
    const double delta = -0.4061381169390805 * std::cos(2 * kPi * (g.n + 7) / 365.25);
    g.las = delta;
    g.subsolar = {g.hs * kDeg, delta * kDeg};
    const double k = h / 6378;
    const double A = std::cos(delta) * std::sin(dsat) / std::sin(delta);
    // The walk starts at delta / 4 for a northern declination, 3 delta / 4 for a southern one.
    double phi = (2 * delta - std::fabs(delta)) / 4;
    const auto wOf = [&](double p) { return 1 - A * A * std::tan(p) * std::tan(p); };
    // A declination of exactly 0 makes A infinite or not a number; the result then returns with
    // possible false.
    if (!std::isfinite(A) || wOf(phi) < 0) return g;
    double w = std::sqrt(wOf(phi));
    if (1 + k * k - 2 * w * k * std::cos(phi) < 0) return g;
    g.possible = true;

    const double s = signOf(dsat);
    double F = mismatch(phi, w, s, delta, dsat, k);
    double previous = F;
    // Once |A tan phi| passes 1, w is set to 0 for one last evaluation; otherwise the loop stops
    // at a sign change or after 251 counted steps.
    for (;;) {
        previous = F;
        phi += 0.005;
        bool last = false;
        if (std::fabs(A * A * std::tan(phi) * std::tan(phi)) > 1) {
            w = 0;
            last = true;
        } else {
            w = std::sqrt(wOf(phi));
            ++g.steps;
        }
        F = mismatch(phi, w, s, delta, dsat, k);
        if (last || F * previous < 0 || g.steps >= 251) break;
    }
    g.signChange = F * previous < 0;
    // Past that edge the offset is 0, so the glint falls on the satellite's longitude.
    const double lambda = std::fabs(A * std::tan(phi)) <= 1 ? s * std::acos(w) : 0.0;
    g.glint = {lambda * kDeg + g.salong, phi * kDeg};
    return g;
}

namespace {

struct Vec3 {
    double x, y, z;
};

constexpr double kQ = 0.9967074317968015;

// Whether (phi, lambda) stands in the satellite's view by the tracker's test.
bool inView(double phi, double lambda, double h, double limit) {
    const double c = std::cos(phi);
    const double rho = (h / 6357) * std::sqrt(1 - (1 - kQ * kQ) * c * c);
    return std::cos(lambda) * rho * c > limit;
}

// G, the reflection's mismatch along the surface normal, and Q, its mismatch across the
// plane of sun and normal.
void reflection(double phi, double lambda, const Vec3& sun, double k, double& G, double& Q) {
    const Vec3 n{std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
    const Vec3 v0{k - n.x, -n.y, -n.z};
    const double len = std::sqrt(v0.x * v0.x + v0.y * v0.y + v0.z * v0.z);
    const Vec3 v{v0.x / len, v0.y / len, v0.z / len};
    G = (sun.x - v.x) * n.x + (sun.y - v.y) * n.y + (sun.z - v.z) * n.z;
    Q = sun.z * n.y - sun.y * n.z;
}

// Into -p/2..p/2 by whole turns of p, as the tracker brings angles back.
double wrap(double x, double p) {
    const double q = x / p;
    const double whole = std::trunc(q);
    double r = x - p * whole;
    // E.g. wrap(4, 2 pi): q is about 0.64, so r becomes 4 - 2 pi, about -2.28.
    if (std::fabs(q - whole) >= 0.5) r -= p * signOf(x);
    return r;
}

}  // namespace

SunTrack sunTrack(const SunTrackSettings& settings, std::uint64_t seed, double h) {
    SunTrack track;
    const double k = h / 6378.1;
    // E.g. precision -3 gives 0.001.
    track.epsilon = std::pow(10.0, settings.precision);
    const double delta = -0.40910517666747087 * std::cos(2 * kPi * (settings.day + 10) / 365.25);
    for (int i = 0; i < 96; ++i) {
        // Step i lies i / 4 hours from noon: i = 0 gives omega pi, i = 48 gives 0.
        const double omega = kPi * (12 - i / 4.0) / 12;
        const Vec3 sun{std::cos(delta) * std::cos(omega), std::cos(delta) * std::sin(omega), std::sin(delta)};
        // A fresh generator per step, seeded from seed and i, makes each step's path independent
        // of the others.
        FastRandom random(pieceSeed(seed, i));
        double phi = 0.03, lambda = -0.04, m = 100;
        // Each step starts at the same point and stops when it leaves view, after 4000 iterations,
        // or once m is within epsilon.
        for (int it = 0; inView(phi, lambda, h, 0.99) && it < 4000 && m > track.epsilon; ++it) {
            double G, Q, Gp, Qp, Gl, Ql;
            reflection(phi, lambda, sun, k, G, Q);
            reflection(phi + 0.01, lambda, sun, k, Gp, Qp);
            reflection(phi, lambda + 0.01, sun, k, Gl, Ql);
            m = std::sqrt(G * G + Q * Q);
            // Differences over 0.01 rad give, for G and Q, the distance to their zero along each
            // axis; only the signs of the sums steer the move.
            const double rPhi = Q / (Qp - Q) + G / (Gp - G);
            const double rLambda = Q / (Ql - Q) + G / (Gl - G);
            const double t = (0.7 + random.uniform() / 2) * 0.006;
            // A quotient that is not a number moves nothing along its axis.
            const double sPhi = std::isfinite(rPhi) ? signOf(rPhi) : 0.0;
            const double sLambda = std::isfinite(rLambda) ? signOf(rLambda) : 0.0;
            // The walk moves along one axis when its quotient exceeds twice the other's, else
            // along both.
            if (std::fabs(rLambda) > 2 * std::fabs(rPhi)) {
                lambda -= t * sLambda;
            } else if (std::fabs(rPhi) > 2 * std::fabs(rLambda)) {
                phi -= t * sPhi;
            } else {
                phi -= t * sPhi;
                lambda -= t * sLambda;
            }
            if (!inView(phi, lambda, h, 0.99)) lambda = wrap(lambda, 2 * kPi);
            phi = wrap(phi, kPi);
        }
        // A point is kept only under the stricter view limit 1.0 and with a finite m; its last
        // flag marks m within epsilon.
        if (inView(phi, lambda, h, 1.0) && std::isfinite(m))
            track.points.push_back({i, lambda * kDeg, phi * kDeg, m, m <= track.epsilon});
        else
            track.missing.push_back(i);
    }
    return track;
}

std::string caedentroText(const SunTrack& track) {
    std::string text;
    char line[64];
    for (const auto& p : track.points) {
        // Only found points are listed, missing steps left out.
        std::snprintf(line, sizeof line, "%d %.1f %.1f\n", p.step, p.lon, p.lat);
        text += line;
    }
    return text;
}

MapPoint trackMapPoint(const nav::GridPoint& at) {
    // Line and column are scaled down by 8 and mirrored, truncated toward zero, e.g. column 800
    // gives x 362.
    return {static_cast<int>(462 - at.column / 8.0), static_cast<int>(462 - at.line / 8.0)};
}

}  // namespace tesmar::analysis
