#pragma once
// Writes AVHRR passes for tests, benchmarks and the demo: raw HRPT line files
// (avhrr_yyyymmdd_hhmmss_noaa19.hrp, 22180 bytes a line) and EPS level 1b products
// (AVHR_xxx_1B_M01_<start>Z_<end>Z_N_O_<processed>Z, exactly 28,797,877 bytes, written sparse:
// only the records' sample blocks hold data). Six lines a second.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/missions/metop_orbit.h"

namespace synth {

enum class AvhrrContent {
    Pattern,  // each value a function of record, channel and sample (avhrrPatternValue)
    Earth,    // the synthetic Earth under the predicted track, sample 0 on the satellite's right
};

struct AvhrrPassRequest {
    bool eps = false;
    std::string start = "20261213101500";  // yyyymmddhhmmss of the first line
    int files = 1;
    int lines = 1000;  // lines of each HRPT file (an EPS product holds 1080 records)
    AvhrrContent content = AvhrrContent::Pattern;
    // The reference equator crossing the Earth's track is predicted from.
    tesmar::missions::CivilTime equatorCrossing = tesmar::missions::kDefaultEquatorCrossing;
};

// The 8-bit value the viewer shows of record `record` (counted over the whole pass from its
// first file), channel 1 .. 5, sample 0 .. 2047 of a pattern pass.
std::uint8_t avhrrPatternValue(int record, int channel, int sample);
// The stored 16-bit word that gives it: low bits below the division and, on odd records, a
// high bit that only the "mod 256" takes away.
std::uint16_t avhrrPatternWord(bool eps, int record, int channel, int sample);

// The file names of the request, in time order; failure for a start that is not a real time.
station::Result<std::vector<std::string>> avhrrFileNames(const AvhrrPassRequest& request);

// Writes the files into `dir` (made when missing); the paths, in time order.
station::Result<std::vector<std::filesystem::path>> writeAvhrrPass(const std::filesystem::path& dir,
                                                                   const AvhrrPassRequest& request);

}  // namespace synth
