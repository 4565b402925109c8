/*
 * Predicts Metop's place from elapsed time on a circular orbit. days turns a civil time into
 * fractional days on the std::chrono system clock, and daysBetween subtracts two of them.
 * metopPosition turns the days since the reference crossing into an orbit phase. From that phase
 * it derives, by spherical trigonometry, the sub-satellite point, the sun's zenith and bearing,
 * and the direction of north. imageTime parses and checks a name's time.
 */
#include "viewer/missions/metop_orbit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace tesmar::missions {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
constexpr double kInclination = 8.65 * kDegree;  // of the orbit plane from the poles
constexpr double kSunHalfAngle = 52.5 * kDegree;
// Radians of Earth rotation an hour, and 59 seconds in hours.
constexpr double kRadiansPerHour = 0.26251617508367237;
constexpr double kImageSecondsInHours = 0.016388888888888889;
constexpr double kRadiansPerYearDay = 0.017261498096647215;

double days(const CivilTime& t) {
    using namespace std::chrono;
    const sys_days d = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
    // Whole days since 1970-01-01 plus the fraction of the day; for example, 18:15:00 adds 0.7604.
    return d.time_since_epoch().count() + (t.hour + (t.minute + t.second / 60.0) / 60.0) / 24.0;
}

// Rounding may carry a cosine a hair past 1: the angle is then 0 (or pi), not NaN.
double safeAcos(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }
double safeAsin(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }

// fmod keeps the sign, so both ends are wrapped into (-pi, pi]. For example, 3.5 pi gives 1.5 pi,
// then -0.5 pi; -1.5 pi gives 0.5 pi.
double wholeTurnsOff(double radians) {
    radians = std::fmod(radians, 2 * kPi);
    if (radians > kPi) radians -= 2 * kPi;
    if (radians <= -kPi) radians += 2 * kPi;
    return radians;
}

}  // namespace

bool isValidTime(const CivilTime& t) {
    using namespace std::chrono;
    // A negative month or day is raised to 0 before the unsigned cast, so it fails ok() instead of
    // wrapping round.
    const year_month_day d{year{t.year}, month{static_cast<unsigned>(std::max(t.month, 0))},
                           day{static_cast<unsigned>(std::max(t.day, 0))}};
    return t.year >= 1900 && t.year <= 9999 && d.ok() && t.hour >= 0 && t.hour < 24 && t.minute >= 0 &&
           t.minute < 60 && t.second >= 0 && t.second < 60;
}

double daysBetween(const CivilTime& a, const CivilTime& b) { return days(b) - days(a); }

std::string timeText(const CivilTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

std::optional<CivilTime> imageTime(const std::string& nametime) {
    if (nametime.size() < 12) return std::nullopt;
    // All twelve characters must be digits before stoi runs, and anything after them is ignored.
    // For example, "202101010000" gives 2021-01-01 00:00:59.
    for (int i = 0; i < 12; ++i)
        if (nametime[static_cast<std::size_t>(i)] < '0' || nametime[static_cast<std::size_t>(i)] > '9')
            return std::nullopt;
    const auto field = [&](int at, int n) { return std::stoi(nametime.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(n))); };
    const CivilTime t{field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2), 59};
    if (!isValidTime(t)) return std::nullopt;
    return t;
}

bool descendingPhase(double s) { return s < 0.25 || s >= 0.75; }

MetopPosition metopPosition(const CivilTime& t, const CivilTime& t0) {
    MetopPosition p;
    const double k = kMetopOrbitsPerDay;
    // The phase counts from half an orbit before t0. At t = t0, turns is -0.5, trunc gives 0, and
    // s becomes 0.5 after the wrap, which is not descending, with lat 0 because sin pi = 0.
    const double turns = k * (daysBetween(t0, t) - 0.5 / k);
    double s = turns - std::trunc(turns);
    if (s < 0) s += 1;
    p.phase = s;
    p.descending = descendingPhase(s);
    const double phi = 2 * kPi * s;
    const double i = kInclination;

    // The sub-satellite point.
    const double lat = safeAsin(-std::cos(i) * std::sin(phi));
    // delta is added to the longitude below; at phase 0.5 it is 0, since tan pi = 0.
    const double delta = std::atan(-std::sin(i) * std::tan(phi));
    const double b = (30.0 * t.month + t.day - 111) * kRadiansPerYearDay;
    const double equationOfTime = -(9.87 * std::sin(2 * b) - 7.53 * std::cos(b) - 1.5 * std::sin(b));
    const double lon = wholeTurnsOff(
        (9.5 + equationOfTime / 60 - (t.hour + t.minute / 60.0 + kImageSecondsInHours)) * kRadiansPerHour + delta);
    p.lat = lat / kDegree;
    p.lon = lon / kDegree;

    // The sun over it.
    const double sinceSolstice = daysBetween(CivilTime{t.year - 1, 12, 21, 0, 0, 0}, t);
    // The declination is counted from the previous 21 December: -23.4 degrees there, reaching
    // +23.4 half of a 365-day year later.
    const double ds = -23.4 * kDegree * std::cos(2 * kPi * sinceSolstice / 365);
    const double h = kSunHalfAngle, L = lat, D = delta;
    p.sunZenith = safeAcos(std::cos(ds) * (std::cos(phi) * std::cos(h) - std::sin(phi) * std::sin(i) * std::sin(h)) -
                           std::sin(ds) * std::sin(phi) * std::cos(i)) /
                  kDegree;
    p.north = safeAcos(std::sin(L) * (std::sin(phi) * std::cos(D) + std::cos(phi) * std::sin(i) * std::sin(D)) -
                       std::cos(L) * std::cos(phi) * std::cos(i)) /
              kDegree;
    const double x0 =
        std::cos(h) * std::cos(ds) * std::sin(phi) * (-std::sin(i) * std::cos(L) - std::cos(i) * std::sin(D) * std::sin(L)) +
        std::sin(h) * std::cos(ds) * (std::cos(phi) * std::cos(L) - std::sin(phi) * std::cos(i) * std::cos(D) * std::sin(L)) -
        std::sin(ds) * std::sin(L) * (std::sin(phi) * std::sin(i) * std::cos(D) + std::cos(phi) * std::sin(D));
    const double x2 = std::cos(L) * std::sin(ds) - std::sin(L) * std::cos(ds) * (std::cos(D) * std::cos(h) + std::sin(D) * std::sin(h));
    const double x3 = std::cos(D) * std::sin(L) * std::cos(phi) - std::sin(D) * std::sin(L) * std::sin(phi) * std::sin(i) +
                      std::cos(L) * std::sin(phi) * std::cos(i);
    p.sunBearing = 0;
    // sunBearing stays 0 unless every guard holds. The guards keep the square roots real, avoid
    // dividing by zero when x3 or r reaches plus or minus 1, and keep the acos argument inside
    // (-1, 1).
    if (x3 * x3 < 1) {
        const double s3 = std::sqrt(1 - x3 * x3);
        const double r = x0 / s3;
        if (r * r < 1) {
            const double s0 = std::sqrt(1 - r * r);
            if (std::fabs(x2 / s0) < 1) p.sunBearing = std::acos(-x2 / s0) / kDegree;
        }
    }
    return p;
}

double equatorCrossingAge(const CivilTime& now, const CivilTime& t0) {
    // Uses the same half-orbit offset as metopPosition: 0.5 / 14.21473 is about 0.0352 days, some
    // 51 minutes.
    return daysBetween(t0, now) - 0.5 / kMetopOrbitsPerDay;
}

}  // namespace tesmar::missions
