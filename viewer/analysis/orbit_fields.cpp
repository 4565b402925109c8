/*
 * Sets the orbit simulator's fields from two presets, checks them and converts them into run
 * settings, and reads and writes the text of single fields. checkOrbitFields first rejects any
 * value that is not finite, then tests each range in turn and returns the first message that
 * applies. Only after that does it turn degrees into radians, percent into a fraction and minutes
 * into seconds. Last, it asks OrbitShape for the perigee so that an orbit reaching the Earth is
 * refused.
 */
#include "viewer/analysis/orbit_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "viewer/analysis/orbit_geometry.h"

namespace tesmar::analysis {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

bool finite(const OrbitFields& f) {
    // scans and refresh are integers, so only the double fields need this test.
    for (const double v : {f.inclination, f.eccentricity, f.period, f.highNode, f.widen,
                           f.solarLatitude, f.utcStart})
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

void applyPolarPreset(OrbitFields& f) {
    f.inclination = 98.7;
    f.eccentricity = 0;
    f.period = 1.683;
    f.highNode = -37.5;
    f.widen = 6;
    f.refresh = 3;
    f.vert2horiz = true;
}

void applyGeoPreset(OrbitFields& f) {
    f.inclination = 3;
    f.eccentricity = 1;
    f.period = 24;
    f.highNode = 41.5;
    f.widen = 1;
    f.refresh = 15;
    f.vert2horiz = false;
}

station::Result<OrbitSettings> checkOrbitFields(const OrbitFields& f) {
    using R = station::Result<OrbitSettings>;
    if (!finite(f)) return R::failure("every orbit field must be a finite number");
    if (f.scans < 1 || f.scans > kMaxOrbitScans)
        return R::failure("Number of scans: " + std::to_string(f.scans) + " is not 1 to " +
                          std::to_string(kMaxOrbitScans));
    if (f.eccentricity < 0)
        return R::failure("Eccentricity(%): " + fieldText(f.eccentricity) + " is below 0");
    if (!(f.period > 0))
        return R::failure("Orbit period (hours): " + fieldText(f.period) + " is not above 0");
    if (f.refresh < 1)
        return R::failure("Refresh (minutes): " + std::to_string(f.refresh) + " is not above 0");
    if (!(f.widen > 0)) return R::failure("Widen: " + fieldText(f.widen) + " is not above 0");
    // Exactly 90 or -90 passes.
    if (std::abs(f.solarLatitude) > 90)
        return R::failure("Solar latitude: " + fieldText(f.solarLatitude) + " is not -90 to 90");

    OrbitSettings s;
    s.inclination = f.inclination * kDegree;
    // 120 is capped at 99 and gives 0.99; 55 gives 0.55.
    s.eccentricity = std::min(f.eccentricity, 99.0) / 100;
    // A 12-hour period gives tau 1; the polar preset's 1.683 gives about 0.14.
    s.tau = f.period / 12;
    s.highNode = f.highNode * kDegree;
    s.widen = f.widen;
    s.refreshMinutes = f.refresh;
    // 15 minutes gives 900 seconds.
    s.dt = 60.0 * f.refresh;
    s.solarLatitude = f.solarLatitude * kDegree;
    s.utcStart = f.utcStart;
    s.scans = f.scans;
    s.vert2horiz = f.vert2horiz;
    // The perigee needs the converted settings, so this check comes after the conversion.
    const double perigee = OrbitShape(s).perigee();
    if (!(perigee > 1))
        return R::failure("the orbit reaches the Earth: its perigee lies " +
                          fieldText(std::round(perigee * 1000) / 1000) +
                          " Earth radii from the centre");
    return s;
}

// Text of blanks only leaves first at npos and fails. One leading '+' is skipped, so " +1.5 "
// reads 1.5, while "1.5x" or "inf" fails.
station::Result<double> orbitFieldNumber(std::string_view caption, std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    double v = 0;
    if (first != std::string_view::npos) {
        const auto* begin = text.data() + first;
        const auto* end = text.data() + last + 1;
        if (*begin == '+') ++begin;
        const auto [ptr, ec] = std::from_chars(begin, end, v);
        if (ec == std::errc{} && ptr == end && std::isfinite(v)) return v;
    }
    return station::Result<double>::failure(std::string(caption) + ": '" + std::string(text) +
                                            "' is not a number");
}

std::string fieldText(double value) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // Without a format, to_chars gives the shortest text that reads back the same value: 0.1 gives
    // "0.1".
    return ec == std::errc{} ? std::string(buf, end) : "nan";
}

}  // namespace tesmar::analysis
