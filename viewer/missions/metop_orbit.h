#pragma once
// Where Metop is at the time of an AVHRR pass, predicted from one reference equator crossing
// (northwards) and a fixed number of orbits a day: the orbit phase, whether the pass is
// descending, the sub-satellite point, the sun's zenith angle and bearing there, and the
// direction of north in the swath. A plain circular model: the station receives no orbital
// elements, and the prediction is good for a few days after the reference crossing.

#include <optional>
#include <string>

namespace tesmar::missions {

struct CivilTime {
    int year = 2007, month = 12, day = 8, hour = 18, minute = 15, second = 0;
    bool operator==(const CivilTime&) const = default;
};

// The reference crossing used when the station has none.
inline constexpr CivilTime kDefaultEquatorCrossing{};
// The time an unreadable image time is taken as.
inline constexpr CivilTime kFallbackImageTime{2021, 1, 1, 0, 0, 59};

inline constexpr double kMetopOrbitsPerDay = 14.21473;

// Whether the fields make a real date and time (seconds 0 .. 59).
bool isValidTime(const CivilTime& t);
// Days from a to b (negative when b is earlier).
double daysBetween(const CivilTime& a, const CivilTime& b);
// "yyyy-mm-dd hh:mm:ss".
std::string timeText(const CivilTime& t);

// The image time of a pass: "yyyymmddhhmm" at 59 seconds; empty when it is not a real time.
std::optional<CivilTime> imageTime(const std::string& nametime);

struct MetopPosition {
    double phase = 0;      // 0 .. 1 from the reference crossing's half orbit
    bool descending = false;
    double lon = 0, lat = 0;  // sub-satellite point, degrees
    double sunZenith = 0, sunBearing = 0, north = 0;  // degrees
};

// A phase in the first or last quarter of the orbit (from the half orbit before the
// northward crossing) is the southward half: "Descent orbit".
bool descendingPhase(double phase);

// The position at image time t for the reference crossing t0.
MetopPosition metopPosition(const CivilTime& t, const CivilTime& t0);

// How old the reference crossing is at `now`, in days, as the staleness warning counts it.
double equatorCrossingAge(const CivilTime& now, const CivilTime& t0);
// Older than this, the user is asked to update the crossing time.
inline constexpr double kStaleEquatorCrossingDays = 4.0;

}  // namespace tesmar::missions
