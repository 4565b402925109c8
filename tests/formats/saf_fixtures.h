#pragma once
// The SAF files that `saf_fixtures OUTDIR` writes with the HDF5 library (or, for the files of
// the fixed layout, byte by byte), and the values they hold. Every value comes from a closed
// formula below, so a test checks each point read without a second reader. Shared by the
// writer and the tests; no HDF5 here.

#include <cmath>
#include <cstdint>
#include <string_view>

namespace saf_fixtures {

// Land products: a 16-bit value at row r, column c (from 1), with negative values and the
// missing-value mark among them.
inline constexpr std::int16_t kLstMissing = -8000;
inline std::int16_t lstRaw(int r, int c) {
    if (r == 2 && c == 3) return -1949;
    if ((r + c) % 97 == 0) return kLstMissing;
    return static_cast<std::int16_t>((r * 131 + c * 17) % 6000 - 2000);
}
// An unsigned 16-bit product: values above 32767 stay positive.
inline std::uint16_t dssfRaw(int r, int c) {
    if (r == 1 && c == 1) return 40000;
    return static_cast<std::uint16_t>((r * 7 + c * 3) % 9000);
}

// HDF5 files with named datasets.
inline constexpr std::string_view kLstEuro =
    "LSASAF_MSG_LST_Euro_202601011200.h5";  // /LST, contiguous
inline constexpr std::string_view kLstEuroGzip =
    "LSASAF_MSG_LST_Euro_202601011215_z.h5";  // /LST gzip, /Q_FLAG
inline constexpr std::string_view kDssfSame =
    "LSASAF_MSG_DSSF_SAme_202601011200.h5";  // /DSSF, unsigned
inline constexpr std::string_view kLstByDims =
    "LSASAF_MSG_LST_Disk_202601011200.h5";  // /LST of SAfr's size
inline constexpr std::string_view kLstNoRegion =
    "LSASAF_MSG_LST_Moon_202601011200.h5";  // /LST, 10 x 20
inline constexpr int kNoRegionRows = 10, kNoRegionColumns = 20;

// Ozone with named datasets: kOzoneCount observations, two of them not finite.
inline constexpr std::string_view kOzoneNamed = "S-O3M_GOME_NOP_O3_20260101_120000.h5";
inline constexpr int kOzoneCount = 120;
inline constexpr int kOzoneNanValue = 7;           // its ozone is NaN
inline constexpr int kOzoneInfiniteLatitude = 11;  // its latitude is infinite
inline double ozoneLongitude(int k) {
    return -20.0 + 0.05 * k;
}
inline double ozoneLatitude(int k) {
    return -60.0 + 0.125 * k;
}
inline double ozoneValue(int k) {
    return 250.0 + 1.5 * k;
}

// The fixed layout: the HDF5 signature and the arrays at their offsets, nothing else the
// library would take.
inline constexpr std::string_view kLstFallback = "LSASAF_MSG_LST_Euro_202601011230.h5";
inline constexpr std::string_view kOzoneFallback = "S-O3M_GOME_NOP_O3_20260101_123000.h5";
inline constexpr int kOzoneFallbackNan = 5;  // its ozone is NaN

}  // namespace saf_fixtures
