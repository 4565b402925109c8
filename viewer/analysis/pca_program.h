#pragma once
// Running the station's principal-components program: it reads corris.txt in the station
// directory and leaves the component weights in corriso.txt beside it.

#include <chrono>
#include <filesystem>

#include "common/result.h"
#include "viewer/analysis/pca_weights.h"

namespace tesmar::analysis {

inline constexpr std::chrono::milliseconds kPcaTimeLimit{10000};

// Removes the old corriso.txt (so a failed run can never hand back the previous weights), runs
// STATION/pca directly in the station directory, waits for it at most `limit`, and reads the
// file it left. Fails, saying why, when the program is missing, cannot start, runs too long,
// ends other than with exit code 0, or leaves no usable file.
station::Result<PcaWeights> runPcaProgram(const std::filesystem::path& station,
                                          std::chrono::milliseconds limit = kPcaTimeLimit);

}  // namespace tesmar::analysis
