/*
 * Steps a satellite along its orbit for `scans` snapshots of dt seconds each while the Earth turns
 * under it. Each snapshot projects the coast points above the satellite's horizon onto the view
 * plane, thins them at random and adds the sun glint. Coast points are rotated by the Earth's turn
 * into a frame where the sun stays still, while the sub-satellite point and the glint are worked
 * out in Earth-fixed terms. Each finished scan goes to `done` before its points are freed. Weights
 * build up only while the station sees the satellite and are normalised at the end.
 */
#include "viewer/analysis/orbit_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "viewer/analysis/fixed_text.h"
#include "viewer/analysis/orbit_geometry.h"

namespace tesmar::analysis {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
constexpr double kStationLat = 1.3788101090755203;  // 79.0 degrees
constexpr double kStationLon = 0.307177948351002;   // 17.6 degrees
constexpr display::Rgb kDay{0, 128, 0};
constexpr display::Rgb kNight{0, 0, 0};
constexpr display::Rgb kGlint{255, 0, 0};
constexpr display::Rgb kCentre{0, 255, 255};

double degrees(double rad) {
    return rad / kDegree;
}

// Brings an angle into [-pi, pi).
double belowPi(double a) {
    while (a >= kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

// "   +D h:m" of the scan time; whole minutes counted first, so 10:03 never reads 10:02.
std::string timeText(const OrbitSettings& s, int k) {
    // Example: a start of 10 h, a refresh of 3 min and k 1 give 603 minutes, so 0 days, 10 hours
    // and 3 minutes, written "   +0D 10:3UTC" with no zero padding.
    double minutes = s.utcStart * 60 + static_cast<double>(k) * s.refreshMinutes;
    if (std::abs(minutes - std::round(minutes)) < 1e-6) minutes = std::round(minutes);
    const double c = minutes / 60;
    const auto days = std::trunc(c / 24);
    const auto hours = std::trunc(c - 24 * days);
    const auto mins = std::trunc(minutes - 60 * (24 * days + hours));
    const auto whole = [](double v) { return std::to_string(static_cast<long long>(v)); };
    return "   +" + whole(days) + "D " + whole(hours) + ":" + whole(mins) + "UTC";
}

// The view across the line of sight: x along the track, y across it, scaled by the zoom and
// turned when asked.
struct ViewFrame {
    double ci, si, cv, sv, zoom;
    bool turned;

    std::array<double, 2> place(const Vector3& q) const {
        // x is the component of q along the satellite's motion in the orbit plane, and y is the
        // component along the orbit normal (-sin i, 0, cos i). `turned` rotates the view a quarter
        // turn, taking (x, y) to (-y, x).
        const double x = cv * q[1] - sv * (ci * q[0] + si * q[2]);
        const double y = ci * q[2] - si * q[0];
        if (turned) return {-y / zoom, x / zoom};
        return {x / zoom, y / zoom};
    }
};

// Where the sun's reflection lies as the satellite sees it, found by the fixed-point walk of
// the view; nothing when the walk never had a real step (only far beyond the Earth).
std::optional<Vector3> glintDirection(double r, double inverse, const Vector3& sun,
                                      const Vector3& nadir) {
    const double c = r * dot(sun, nadir);
    // c is r times the cosine between the sun and the nadir; at -0.999 or below, or when c is NaN,
    // no glint is sought.
    if (!(c > -0.999)) return std::nullopt;
    double g = 0.05;
    std::optional<double> b;
    for (int n = 0; n < 30; ++n) {
        const double a = 1 - (r * r - c * c) * g * g;
        // A step whose root would be negative leaves g unchanged, and b stays unset unless some
        // step had a real root.
        if (a < 0) continue;
        b = std::sqrt(a) - g * c;
        const double a2 = r * r + 1 - 2 * *b * c - 2 * g * r * r;
        if (a2 >= 0) g = (std::sqrt(a2) * (g * c + *b) + 1 - c * *b) * inverse * inverse;
    }
    if (!b) return std::nullopt;
    return Vector3{*b * sun[0] + g * r * nadir[0], *b * sun[1] + g * r * nadir[1],
                   *b * sun[2] + g * r * nadir[2]};
}

}  // namespace

std::string orbitScanFileName(int k) {
    std::string number = std::to_string(k);
    // Padded to three digits: 7 gives 007.bmp, and 1234 gives 1234.bmp.
    if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
    return number + ".bmp";
}

std::string orbitMapTitle(const OrbitFields& f) {
    return "Eccentricity=" + fieldText(f.eccentricity) +
           "%   Solar latitude=" + fieldText(f.solarLatitude) +
           "°   Orbit inclination=" + fieldText(f.inclination) +
           "°   Period=" + fieldText(f.period) + "hours";
}

station::Result<OrbitRun> runOrbitView(const OrbitSettings& s,
                                       const std::vector<OrbitCoastPoint>& coast,
                                       const OrbitDraw& draw, const OrbitScanDone& done) {
    const OrbitShape shape(s);
    const double ci = std::cos(s.inclination), si = std::sin(s.inclination);
    // The sun stays still in the frame that does not turn with the Earth.
    const double q0 = -(s.utcStart - 12) * kPi / 12;
    const Vector3 sun = placeDirection(s.solarLatitude, q0);

    // The coast's latitudes and longitudes in radians, once.
    std::vector<std::array<double, 3>> places;  // cos lat, sin lat, lon
    places.reserve(coast.size());
    for (const auto& p : coast) {
        const double lat = p.lat / 100.0 * kDegree;
        places.push_back({std::cos(lat), std::sin(lat), p.lon / 100.0 * kDegree});
    }

    OrbitRun run;
    run.love.assign(coast.size(), 0.0);
    // The run starts at the high node, the apogee, and scan k is taken after k dt seconds, since
    // the first advance comes before the first scan.
    double v = s.highNode;
    for (int k = 1; k <= s.scans; ++k) {
        OrbitScan scan;
        scan.k = k;
        const double turn = k * s.dt * kEarthRotation;
        const auto step = shape.advance(v, s.dt);
        v = step.v;
        const double inverse = step.inverse;
        const double r = 1 / inverse;
        scan.r = r;
        // Zoom equals widen at geostationary distance and falls toward 0 as r nears 1.
        scan.zoom = (r - 1) * s.widen / (kGeostationaryRadius - 1);

        // At v = 0, the northernmost point, the latitude asin(sin i cos v) equals the inclination
        // when that is below 90 degrees.
        const double phi = std::asin(si * std::cos(v));
        const double lambda0 = nodeLongitude(s.inclination, belowPi(v));
        double lambda = belowPi(lambda0 - turn);
        if (lambda == -kPi) lambda = kPi;  // (-pi, pi]
        scan.subLat = degrees(phi);
        scan.subLon = degrees(lambda);
        scan.bottomTitle = fixedText(degrees(phi), 1) + " N; " + fixedText(degrees(lambda), 1) +
                           " E  Time=" + timeText(s, k);

        const Vector3 sat = satelliteDirection(s.inclination, v);
        scan.vs = r * dot(sat, placeDirection(kStationLat, kStationLon + turn));
        // A point on the unit sphere sees the satellite when r times the cosine of the angle
        // between them exceeds 1; the same horizon test selects the visible coast points and the
        // glint.
        const bool stationSees = scan.vs > 1;
        const ViewFrame frame{ci, si, std::cos(v), std::sin(v), scan.zoom, s.vert2horiz};
        // Share of visible points drawn: at r 6.61 it is about 3 x 0.151^0.9 = 0.55, and below
        // about r 3.4 it exceeds 1, so every point is kept.
        const double keep = 3 * std::pow(inverse, 0.9);
        const Vector3 satellite{r * sat[0], r * sat[1], r * sat[2]};

        for (std::size_t j = 0; j < places.size(); ++j) {
            const auto& p = places[j];
            const double lon = p[2] + turn;
            const Vector3 q{p[0] * std::cos(lon), p[0] * std::sin(lon), p[1]};
            const double vq = r * dot(sat, q);
            if (vq <= 1) continue;
            ++scan.visible;
            if (stationSees) {
                const double dx = satellite[0] - q[0], dy = satellite[1] - q[1],
                             dz = satellite[2] - q[2];
                const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
                run.love[j] += (vq - 1) / (d * d * d);
            }
            // A draw is taken for every visible point, even when keep exceeds 1, so the random
            // sequence used depends only on which points are visible.
            const double u = unitInterval(draw());
            if (!(keep > u)) continue;
            const auto [x, y] = frame.place(q);
            if (std::abs(x) >= 2 || std::abs(y) >= 2) continue;
            scan.points.push_back({x, y, dot(sun, q) > 0 ? kDay : kNight});
            ++scan.drawn;
        }

        // The glint, found in the frame that turns with the Earth.
        const Vector3 sunNow = placeDirection(s.solarLatitude, q0 - turn);
        // The nadir is given in Earth-fixed terms. The glint's latitude and longitude come out
        // geographic and are turned by `turn` before the horizon test and projection.
        if (const auto g = glintDirection(r, inverse, sunNow, placeDirection(phi, lambda))) {
            const double glintLat = std::asin(std::clamp((*g)[2], -1.0, 1.0));
            const double glintLon = std::atan2((*g)[1], (*g)[0]);
            const Vector3 q = placeDirection(glintLat, glintLon + turn);
            if (r * dot(sat, q) > 1) {
                const auto [x, y] = frame.place(q);
                // The 7 by 7 points sit a hundredth apart, which is one pixel each on the chart,
                // so they form a 7-pixel square.
                for (int a = -3; a <= 3; ++a)
                    for (int b = -3; b <= 3; ++b)
                        scan.points.push_back({x + a / 100.0, y + b / 100.0, kGlint});
                scan.points.push_back({0, 0, kCentre});
                scan.glint = OrbitGlint{degrees(glintLat), degrees(glintLon)};
            }
        }

        while (v > 2 * kPi) v -= 2 * kPi;
        scan.v = v;
        scan.leftTitle = "r= " + fixedText(r, 1) + "  theta=" + fixedText(degrees(v), 1) + "°";
        if (done) {
            const auto saved = done(scan);
            if (!saved) return station::Result<OrbitRun>::failure(saved.error());
        }
        // Points are released only after the callback has saved the scan, so the run keeps its
        // scans without points.
        scan.points.clear();
        scan.points.shrink_to_fit();
        run.scans.push_back(std::move(scan));
    }

    run.pois = static_cast<int>(coast.size());
    // Weights are averaged over the scans and scaled by 6.61 squared. With no coast points, lovema
    // and lovemi keep their starting values.
    const double scale = kGeostationaryRadius * kGeostationaryRadius / s.scans;
    for (auto& w : run.love) {
        w *= scale;
        run.lovema = std::max(run.lovema, w);
        run.lovemi = std::min(run.lovemi, w);
    }
    return run;
}

}  // namespace tesmar::analysis
