#pragma once
// A Sentinel-3 product directory: its instrument from the directory's name, the file and the
// variable of each band, the geolocation of OLCI, the steps of the overview and the title.

#include <array>
#include <filesystem>
#include <string>

#include "common/result.h"

namespace tesmar::missions {

enum class Sentinel3Kind { Olci, Slstr };

// The raster part a Sentinel-3 picture fills: columns 0..gsize, rows 0..gsizev.
inline constexpr int kSentinelGsize = 920, kSentinelGsizev = 740;

// The picture kinds: an overview (on which Zoom in opens the full view) and a full view.
inline constexpr int kSentinelOverviewProdnr = 49, kSentinelFullProdnr = 50;

// The natural-colour bands when none are chosen: OLCI Oa08 (665 nm), Oa06 (560 nm) and Oa03
// (443 nm); SLSTR S3 (868 nm), S2 (659 nm), S1 (555 nm), the usual false-colour view.
inline constexpr std::array<int, 3> kOlciDefaultRgb{8, 6, 3};
inline constexpr std::array<int, 3> kSlstrDefaultRgb{3, 2, 1};

const char* sentinel3KindName(Sentinel3Kind k);  // "olci" | "slstr"
int sentinel3BandCount(Sentinel3Kind k);         // 21 | 9

// The directory's own name (a trailing "/" or "." does not hide it).
std::string productName(const std::filesystem::path& dir);

// "_SL_" in the name is SLSTR, else "_OL_" is OLCI; anything else is refused.
station::Result<Sentinel3Kind> sentinel3KindOf(const std::filesystem::path& dir);

struct Sentinel3File {
    std::filesystem::path file;
    std::string variable;
};

// The file and variable of a band entry: OLCI "OaNN_radiance" (a one-digit entry gets a
// leading 0), SLSTR "Sn_radiance_an" below 7 and "Sn_BT_io" from 7. Refused outside 1..21
// (OLCI) or 1..9 (SLSTR).
station::Result<Sentinel3File> sentinel3Band(const std::filesystem::path& dir, Sentinel3Kind kind,
                                             int entry);

// OLCI's geolocation: "longitude" and "latitude" (degrees x 10^6) of geo_coordinates.nc.
inline constexpr const char* kGeoCoordinatesFile = "geo_coordinates.nc";
Sentinel3File olciLongitude(const std::filesystem::path& dir);
Sentinel3File olciLatitude(const std::filesystem::path& dir);

// The overview shows every step-th row and column: sR = R div gsizev + 1, sC = C div gsize + 1,
// so the frame fits the raster.
struct OverviewSteps {
    int rows = 1, columns = 1;
    bool operator==(const OverviewSteps&) const = default;
};
OverviewSteps overviewSteps(long rows, long columns);

// The frame's start time in the name ("yyyymmddThhmmss", the first such field) as
// "yyyy-mm-dd hh:mm:ss"; empty when the name holds none.
std::string sentinel3StartTime(const std::string& name);

// "OLCI Oa08 Oa06 Oa03 2026-12-13 10:15:00" (the time left out when the name has none).
std::string sentinel3Title(Sentinel3Kind kind, const std::array<int, 3>& rgb,
                           const std::string& name);

}  // namespace tesmar::missions
