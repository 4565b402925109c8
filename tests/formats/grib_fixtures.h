#pragma once
// The GRIB files that `grib_fixtures OUTDIR` writes with ecCodes, and what they must decode to.
// Every value comes from a closed formula below, so a test can check each decoded point
// against it without a second decoder. Shared by the writer and the decoding tests; no ecCodes
// here, the tests do without it.

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <string_view>

namespace grib_fixtures {

// --- The fields ---------------------------------------------------------------------------

enum class Field {
    Smooth,               // 280 + 20 cos(lat) + 5 sin(2 lon), in K
    SmoothNorthOf60Left,  // the same, missing (bitmap) wherever lat > 60
    Constant,             // 288 everywhere: ecCodes packs it with 0 bits per value
    Hundredths,           // 1..9 in hundredths, packed with a decimal scale of 2
    Pressure,             // 100000 + 2000 sin(lat) cos(lon), in Pa
};

inline constexpr double kConstantValue = 288.0;

inline double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The value at a grid point, or nothing where the bitmap leaves the point out.
inline std::optional<double> fieldValue(Field field, double lat, double lon) {
    switch (field) {
        case Field::Smooth:
            return 280.0 + 20.0 * std::cos(radians(lat)) + 5.0 * std::sin(2.0 * radians(lon));
        case Field::SmoothNorthOf60Left:
            if (lat > 60.0) return std::nullopt;
            return fieldValue(Field::Smooth, lat, lon);
        case Field::Constant:
            return kConstantValue;
        case Field::Hundredths: {
            const double v =
                5.0 + 4.0 * std::sin(3.0 * radians(lat)) * std::cos(2.0 * radians(lon));
            return std::round(100.0 * v) / 100.0;
        }
        case Field::Pressure:
            return 100000.0 + 2000.0 * std::sin(radians(lat)) * std::cos(radians(lon));
    }
    return std::nullopt;
}

// --- The regular latitude/longitude messages ------------------------------------------------

// Points run west to east (iScansNegatively 0) along each row; rows run north to south unless
// southFirst (jScansPositively 1). Point (i, j) of the scan is value number j * ni + i.
struct LatLonGrid {
    double firstLat = 0, firstLon = 0, step = 1;  // degrees
    long ni = 0, nj = 0;
    bool southFirst = false;

    constexpr double lat(long j) const {
        return firstLat + (southFirst ? 1.0 : -1.0) * step * static_cast<double>(j);
    }
    constexpr double lon(long i) const { return firstLon + step * static_cast<double>(i); }
    constexpr double lastLat() const { return lat(nj - 1); }
    constexpr double lastLon() const { return lon(ni - 1); }
    constexpr long points() const { return ni * nj; }
};

struct Message {
    std::string_view file;  // in OUTDIR; the messages of one file are listed in file order
    long edition = 1;
    LatLonGrid grid;
    Field field = Field::Smooth;
    // Edition 1: indicatorOfParameter of WMO table 2 version 3. Edition 2: discipline 0,
    // parameterCategory and parameterNumber.
    long parameterCategory = 0, parameter = 0;
    std::string_view packingType = "grid_simple";
    long bitsPerValue = 16;  // 0: ecCodes chooses (the constant and the decimal-scaled fields)
    long decimalScaleFactor = 0;
    bool localSection = false;  // edition 2: a local use section (ECMWF's MARS labelling)
    long dataDate = 20261213, dataTime = 1200;
    std::string_view fillerBefore{};  // bytes of text written before the message
    double tolerance = 1e-3;          // the most a decoded value may differ from fieldValue
};

// 37 bytes of text between the two messages of kTwoMessagesFile: a reader must look for the
// next "GRIB" instead of assuming messages follow each other.
inline constexpr std::string_view kFiller = "-- filler text between the messages.\n";
static_assert(kFiller.size() == 37);

inline constexpr LatLonGrid kDegreeGlobe{90, 0, 1, 360, 181};
inline constexpr LatLonGrid kCoarseGlobe{90, 0, 2.5, 144, 73};
// Across the prime meridian. Edition 2 keeps longitudes in 0..360: ecCodes writes -30 as 330,
// and longitudeOfFirstGridPointInDegrees reads 330 (its point longitudes still run -30..10).
inline constexpr LatLonGrid kNorthAtlantic{60, -30, 0.5, 81, 61};

// 1-degree globe, edition 1, temperature (parameter 11), 13 Dec 2026 12:00: the reference
// case; lat 90..-90, lon 0..359.
inline constexpr Message kGlobalDegreeEd1{
    .file = "global_1deg_ed1.grib", .grid = kDegreeGlobe, .parameter = 11};
// South first (jScansPositively 1) from a negative latitude, -40..-10 by 10..50 in half
// degrees: catches a first latitude read unsigned and rows laid out the wrong way round.
inline constexpr Message kSouthFirstEd1{
    .file = "south_first_ed1.grib", .grid = {-40, 10, 0.5, 81, 61, true}, .parameter = 11};
// Edition 1 with a bitmap: every point north of 60 degrees is missing.
inline constexpr Message kBitmapEd1{.file = "bitmap_ed1.grib",
                                    .grid = kCoarseGlobe,
                                    .field = Field::SmoothNorthOf60Left,
                                    .parameter = 11};
// A constant 288 from a negative first longitude (50..30 N, 10 W..20 E): no packed bits at all.
inline constexpr Message kConstantEd1{.file = "constant_ed1.grib",
                                      .grid = {50, -10, 1, 31, 21},
                                      .field = Field::Constant,
                                      .parameter = 11,
                                      .bitsPerValue = 0,
                                      .tolerance = 0};
// Values in hundredths with decimal scale factor 2: the two decimals must come back.
inline constexpr Message kDecimalScaleEd1{.file = "decimal_scale_ed1.grib",
                                          .grid = {10, 0, 1, 21, 21},
                                          .field = Field::Hundredths,
                                          .parameter = 11,
                                          .bitsPerValue = 0,
                                          .decimalScaleFactor = 2,
                                          .tolerance = 1e-6};
// Edition 2 without a local use section (the sample has none), 60..30 N by 30 W..10 E in half
// degrees.
inline constexpr Message kPlainEd2{.file = "plain_ed2.grib2", .edition = 2, .grid = kNorthAtlantic};
// The same with a local use section before the grid: its length must be skipped, not assumed.
inline constexpr Message kLocalSectionEd2{
    .file = "local_section_ed2.grib2", .edition = 2, .grid = kNorthAtlantic, .localSection = true};
// Edition 2 with a bitmap: every point north of 60 degrees is missing.
inline constexpr Message kBitmapEd2{.file = "bitmap_ed2.grib2",
                                    .edition = 2,
                                    .grid = kCoarseGlobe,
                                    .field = Field::SmoothNorthOf60Left};
// JPEG 2000 packing, lossless.
inline constexpr Message kJpegEd2{
    .file = "jpeg_ed2.grib2", .edition = 2, .grid = kNorthAtlantic, .packingType = "grid_jpeg"};
// CCSDS (libaec) packing.
inline constexpr Message kCcsdsEd2{
    .file = "ccsds_ed2.grib2", .edition = 2, .grid = kNorthAtlantic, .packingType = "grid_ccsds"};
// Quarter-degree globe, 1440 x 721 over 0..359.75: the large case, and the benchmarks' input.
inline constexpr Message kQuarterDegreeEd2{
    .file = "global_quarter_deg_ed2.grib2", .edition = 2, .grid = {90, 0, 0.25, 1440, 721}};
// Two messages with kFiller between them: an edition-1 temperature and then an edition-2
// surface pressure of another date, so nothing of the first may leak into the second.
inline constexpr std::string_view kTwoMessagesFile = "two_messages.grib";
inline constexpr Message kTwoMessagesFirst{
    .file = kTwoMessagesFile, .grid = {50, -10, 1, 31, 21}, .parameter = 11};
inline constexpr Message kTwoMessagesSecond{.file = kTwoMessagesFile,
                                            .edition = 2,
                                            .grid = kCoarseGlobe,
                                            .field = Field::Pressure,
                                            .parameterCategory = 3,
                                            .parameter = 0,
                                            .dataDate = 20261214,
                                            .dataTime = 600,
                                            .fillerBefore = kFiller,
                                            .tolerance = 0.05};

inline constexpr std::array kMessages{
    kGlobalDegreeEd1,  kSouthFirstEd1,    kBitmapEd1,        kConstantEd1, kDecimalScaleEd1,
    kPlainEd2,         kLocalSectionEd2,  kBitmapEd2,        kJpegEd2,     kCcsdsEd2,
    kQuarterDegreeEd2, kTwoMessagesFirst, kTwoMessagesSecond};

// --- The fire product ---------------------------------------------------------------------

// Edition 2, space view (gridType space_view) of the full disk seen from 0 degrees longitude,
// complex packing (grid_complex): 0 everywhere but for kFires. Written plain and behind a
// bulletin header.
inline constexpr std::string_view kFirePlainFile = "fire_plain.grib2";
inline constexpr std::string_view kFireBulletinFile = "fire_bulletin.grib2";

inline constexpr long kFireSize = 3712;  // Nx = Ny
// The scanning of ecCodes' edition-2 sample, kept: scanningMode 0, so i runs west to east and
// j north to south (iScansNegatively 0, jScansPositively 0).
inline constexpr long kFireIScansNegatively = 0;
inline constexpr long kFireJScansPositively = 0;

// The view: MSG at 42164 km from the Earth's centre over 0 N 0 E, Earth 6378169 m by
// 6356583.8 m, 3712 points of 3 km at the sub-satellite point.
inline constexpr long kFireNr = 6610675;                     // distance in Earth radii x 10^6
inline constexpr long kFireDx = 3622, kFireDy = 3610;        // Earth's apparent diameter in points
inline constexpr long kFireXp = 1856000, kFireYp = 1856000;  // sub-satellite point x 1000
inline constexpr long kFireMajorAxisTenthsOfMetre = 63781690;
inline constexpr long kFireMinorAxisTenthsOfMetre = 63565838;
// Land surface, fire weather, a number of the range for local use.
inline constexpr long kFireDiscipline = 2, kFireParameterCategory = 4, kFireParameter = 192;

// A fire at point (i, j) of the scan, from 0: value number j * kFireSize + i.
struct FirePlace {
    long i = 0, j = 0;
    int value = 0;  // 1 or 2
};

// Corners of both values, neighbours of different values at the centre, a few over the disk.
inline constexpr std::array<FirePlace, 12> kFires{{
    {0, 0, 1},
    {kFireSize - 1, 0, 2},
    {0, kFireSize - 1, 2},
    {kFireSize - 1, kFireSize - 1, 1},
    {1, kFireSize - 2, 1},
    {kFireSize - 2, 1, 2},
    {1855, 1855, 1},
    {1856, 1855, 2},
    {1856, 1856, 1},
    {1950, 420, 2},   // over Europe
    {2300, 2400, 1},  // over southern Africa
    {900, 1700, 2},   // over the Atlantic
}};

// Where the fire command reports a scan point: the line and column of the full-disk image,
// from 1, line 1 in the south and column 1 in the east.
inline constexpr long fireLine(long j) {
    return kFireJScansPositively ? j + 1 : kFireSize - j;
}
inline constexpr long fireColumn(long i) {
    return kFireIScansNegatively ? i + 1 : kFireSize - i;
}

// 103 bytes of text before the message in kFireBulletinFile, ending as a bulletin heading does.
inline constexpr std::string_view kBulletinHeader =
    "FIRE PRODUCT 0 DEGREE FULL DISK\r\r\n"
    "DATE 20261213 TIME 1200 THE MESSAGE FOLLOWS THIS HEADING\r\r\n"
    "NNNNNNN\r\r\n";
static_assert(kBulletinHeader.size() == 103);

inline constexpr long kFireDataDate = 20261213, kFireDataTime = 1200;

}  // namespace grib_fixtures
