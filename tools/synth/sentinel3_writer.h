#pragma once
// Writes Sentinel-3 product directories for tests, benchmarks and the demo, with the netCDF
// library as netCDF-4 files compressed with zlib: OLCI (OaNN_radiance.nc, ushort with
// _FillValue 65535 and a scale_factor; geo_coordinates.nc, int longitude and latitude in
// degrees x 10^6) and SLSTR (Sn_radiance_an.nc for n < 7, Sn_BT_io.nc from 7, short with
// _FillValue -32768). The brightness temperatures lie on the oblique view's coarser grid, as
// they do in real products: half the rows and 3/10 of the columns of the radiances.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace synth {

enum class Sentinel3Content {
    Pattern,  // each value a function of band, row and column (the *PatternValue functions)
    Earth,    // land, sea, desert, ice and clouds under the frame's geolocation
};

struct Sentinel3ProductRequest {
    bool olci = true;            // else SLSTR
    long rows = 0, columns = 0;  // 0: the usual frame, OLCI 4091 x 4865, SLSTR 2400 x 3000
    std::vector<int> bands;      // empty: OLCI 3, 6 and 8; SLSTR 1 to 9
    bool geolocation = true;     // OLCI: geo_coordinates.nc
    Sentinel3Content content = Sentinel3Content::Pattern;
    std::string start = "20261213T101500";  // yyyymmddThhmmss; the frame lasts 3 minutes
    double lon = -4, lat = 40;              // Earth: the frame's centre (degrees)
    int deflate = 1;                        // zlib level 1..9
};

// The directory's name, as the ground segment names products:
// S3A_OL_1_EFR____<start>_<end>_<made>_0179_099_122_2160_LN1_O_NR_002.SEN3 (SLSTR: _SL_1_RBT).
station::Result<std::string> sentinel3ProductName(const Sentinel3ProductRequest& request);

// Writes the product into `parent` (made when missing), replacing a product of the same name;
// each file is written through a temporary name. The product directory, or why it failed.
station::Result<std::filesystem::path> writeSentinel3Product(
    const std::filesystem::path& parent, const Sentinel3ProductRequest& request);

// The stored values of a pattern product. A few cells hold the fill (65535, -32768): OLCI where
// (7 row + 3 column) mod 211 = 0, SLSTR where (5 row + column) mod 173 = 0.
std::uint16_t olciPatternValue(int band, long row, long column);
std::int16_t slstrPatternValue(int band, long row, long column);
// OLCI's pattern geolocation (degrees x 10^6): 10 W + 0.0027 degrees a column, 50 N - 0.0027
// degrees a row.
std::int32_t patternLongitude(long row, long column);
std::int32_t patternLatitude(long row, long column);

}  // namespace synth
