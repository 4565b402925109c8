#pragma once
// The orbit view simulator's run: snapshots ("scans") at a fixed interval from a satellite on
// the orbit of the settings, each the coast points it sees projected across its line of sight
// (green by day, black by night) with the sun glint, and the viewing weight every coast point
// gathers while the reference station at 79.0 N, 17.6 E sees the satellite.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/analysis/orbit_coast.h"
#include "viewer/analysis/orbit_fields.h"
#include "viewer/display/overlays.h"

namespace tesmar::analysis {

// A point of the scan's chart: the view runs from -2 to 2 on both axes.
struct OrbitViewPoint {
    double x = 0, y = 0;
    display::Rgb colour;
};

struct OrbitGlint {
    double lat = 0, lon = 0;  // degrees, geographic
};

struct OrbitScan {
    int k = 0;
    double v = 0;  // orbit angle after the scan, brought to 2 pi or below, rad
    double r = 0;  // distance, Earth radii
    double zoom = 0;
    double subLat = 0, subLon = 0;    // degrees
    double vs = 0;                    // above 1 while the station sees the satellite
    int visible = 0;                  // coast points above the satellite's horizon
    int drawn = 0;                    // of them, those the chart shows
    std::optional<OrbitGlint> glint;  // when drawn
    std::string bottomTitle, leftTitle;
    std::vector<OrbitViewPoint> points;  // in drawing order
};

struct OrbitRun {
    std::vector<OrbitScan> scans;  // without their points
    std::vector<double> love;      // viewing weight per coast point, normalised
    int pois = 0;
    double lovema = -999.9, lovemi = 99999.9;
};

// The thinning's random source: any 64-bit engine (a std::mt19937_64 seeded by the user, say);
// the mapping to [0, 1) is our own so a seed gives the same scans with every library.
using OrbitDraw = std::function<std::uint64_t()>;
inline double unitInterval(std::uint64_t word) {
    return static_cast<double>(word >> 11) * 0x1.0p-53;
}

// Told each scan when it is complete, to save it; a failure ends the run with that error.
using OrbitScanDone = std::function<station::Result<bool>(const OrbitScan&)>;

station::Result<OrbitRun> runOrbitView(const OrbitSettings& settings,
                                       const std::vector<OrbitCoastPoint>& coast,
                                       const OrbitDraw& draw, const OrbitScanDone& done = {});

// The world map's title for the fields of the run.
std::string orbitMapTitle(const OrbitFields& fields);

// The bitmap of scan k: 001.bmp to 099.bmp, then the plain number.
std::string orbitScanFileName(int k);

}  // namespace tesmar::analysis
