#pragma once
// Where the sun's specular reflection lies as a geostationary satellite sees it: the glint
// point of a scene time, and the daily track of glint points a quarter of an hour apart.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "viewer/scene/navigation.h"

namespace tesmar::analysis {

// The glint of one scene time, with the intermediate values the desktop keeps.
struct Glint {
    int n = 0;           // day number 30 (month - 1) + day
    double ju = 0;       // day angle, rad
    double zzl = 0;      // equation of time, minutes
    double hs = 0;       // sub-solar longitude, rad
    double fis = 0;      // sub-solar longitude from the satellite, rad
    double las = 0;      // declination, rad
    double salong = 0;   // the satellite's longitude, brought below 180
    bool possible = false;
    int steps = 0;           // steps of the walk north that were counted
    bool signChange = false; // the walk ended on a change of sign (else at its bound)
    nav::GeoPoint subsolar;  // degrees
    nav::GeoPoint glint;     // degrees, absolute longitude
};

// The satellite's longitude as the glint takes it: above 180 brought down by whole turns.
double glintSatelliteLongitude(double salong);

// The glint for scene time `bsc` ("YYYYMMDDhhmm") of a satellite at `salong` degrees and
// `h` km from the Earth's centre. Fails when the time is not a time; `possible` is false when
// there is no glint geometry at that time (nothing to draw).
station::Result<Glint> sunGlint(std::string_view bsc, double salong, double h = nav::kH);

// The message of a time without glint.
inline constexpr std::string_view kNoGlint = "No sunglint possible at this time";

struct SunTrackSettings {
    int day = 350;            // day of the year
    double precision = -4.3;  // the search tolerance is 10^precision
};

struct SunTrackPoint {
    int step = 0;  // quarter of an hour, 0..95
    double lon = 0, lat = 0;  // degrees in the satellite's frame
    double m = 0;             // the mismatch where the search ended
    bool converged = false;   // m fell to the tolerance
};

struct SunTrack {
    double epsilon = 0;
    std::vector<SunTrackPoint> points;  // in view at the end of their search, by step
    std::vector<int> missing;           // steps whose search left the visible disk
};

// The glint track of a day: one random search per quarter hour, each drawing from its own
// engine seeded by `seed` and the step, so the track does not depend on the order of steps.
SunTrack sunTrack(const SunTrackSettings& settings, std::uint64_t seed, double h = nav::kH);

// The lines of caedentro.txt: "step lon lat", longitude and latitude with one decimal.
std::string caedentroText(const SunTrack& track);

// Position on the 462-pixel map of the full disk at 1/8: east to the right, north up.
struct MapPoint {
    int x = 0, y = 0;
};
MapPoint trackMapPoint(const nav::GridPoint& at);

}  // namespace tesmar::analysis
