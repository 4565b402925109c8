#pragma once
// The satellite application facilities' products the viewer reads: the Land SAF regions on the
// satellite grid, how each land product's stored integers become physical values, and the
// values read from a file (by the decode helper or by our own fixed-offset reader).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesmar::formats {

// A Land SAF region: its array size and where it lies on the full-disk grid. Row r, column i
// of the array (from 1) is stored line y0 - r, column x0 - i of the grid (lines counted
// northwards, columns westwards), so row 1 is the region's north edge and column 1 its west.
struct SafRegion {
    std::string_view name;  // the part of the file name that names it
    int columns = 0, rows = 0;
    int x0 = 0, y0 = 0;
};

inline constexpr SafRegion kSafRegions[] = {
    {"Euro", 1701, 651, 2164, 3664},
    {"NAfr", 2211, 1151, 2474, 3014},
    {"SAfr", 1211, 1191, 1574, 1864},
    {"SAme", 701, 1511, 3674, 2254},
};

// The first region (in table order) whose name the file name holds.
const SafRegion* regionNamedIn(std::string_view fileName);
// The region whose array has these dimensions.
const SafRegion* regionWithSize(long rows, long columns);

// How a land product's stored integer becomes its value: value = raw / divisor + offset.
struct SafScaling {
    std::string_view product;  // "LST", "DSLF", "DSSF", or "" for an unknown product
    double divisor = 1, offset = 0;
    std::string_view unit;
    std::optional<int> missing;  // the stored mark of a pixel with no value
};

inline constexpr SafScaling kSafScalings[] = {
    {"LST", 100, 273.15, "Kelvin", -8000},
    {"DSLF", 10, 0, "W/m2", -1},
    {"DSSF", 10, 0, "W/m2", -1},
};
inline constexpr SafScaling kUnknownScaling{"", 1, 0, "Units", std::nullopt};

// The scaling of the first product the file name holds, else the unknown product's.
SafScaling scalingNamedIn(std::string_view fileName);

// Ozone products are told by their name.
inline constexpr std::string_view kOzoneNameMark = "S-O3M_";
bool isOzoneName(std::string_view fileName);

// A position on the full-disk grid, numbered as the scene read-out numbers it.
struct GridPosition {
    int line = 0, column = 0;
};

struct LandProduct {
    SafRegion region;
    SafScaling scaling;
    std::string source;             // "dataset /LST" or "offset 2048"
    std::vector<std::int32_t> raw;  // rows x columns, row after row, as the file's type declares

    std::int32_t rawAt(int row, int column) const;  // row, column from 1
    bool isMissing(std::int32_t raw) const { return scaling.missing && raw == *scaling.missing; }
    double value(std::int32_t raw) const { return raw / scaling.divisor + scaling.offset; }
    GridPosition gridAt(int row, int column) const { return {region.y0 - row, region.x0 - column}; }
    // The row and column at a grid position, when the region covers it.
    std::optional<std::pair<int, int>> rowColumnAt(GridPosition p) const;
};

struct OzoneObservation {
    double longitude = 0, latitude = 0, ozone = 0;  // degrees east, degrees north, Dobson units
};

struct OzoneProduct {
    std::string source;  // "datasets /LONGITUDE /LATITUDE /TOTAL_OZONE" or "offset 15620"
    std::vector<OzoneObservation> observations;  // finite values only
};

// Drops the observations with a value that is not finite or lies off the Earth.
std::vector<OzoneObservation> usableObservations(const std::vector<float>& longitudes,
                                                 const std::vector<float>& latitudes,
                                                 const std::vector<float>& ozone);

}  // namespace tesmar::formats
