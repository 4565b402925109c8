#pragma once
// The component file the principal-components program leaves in the station directory: for
// each of the three components a header line "r 11 eigenvalue", then one line "r j weight" for
// each channel j = 1 .. 11, 36 lines in all.

#include <array>
#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace tesmar::analysis {

inline constexpr int kPcaComponents = 3;
inline constexpr int kPcaChannels = 11;  // the VIS/IR channels 1 .. 11
inline constexpr int kCorrisoLines = kPcaComponents * (kPcaChannels + 1);

struct PcaWeights {
    std::array<double, kPcaComponents> eigenvalues{};
    // weights[r][j - 1]: the weight of channel j in component r + 1.
    std::array<std::array<double, kPcaChannels>, kPcaComponents> weights{};
};

// Each line holds at least three numbers separated by blanks, the third being the eigenvalue
// (header lines) or the weight; the first two and anything after the third are not used. A
// file of another length, or a third number that is not finite, is refused: a picture made of
// it would mean nothing.
station::Result<PcaWeights> parseCorriso(std::string_view text);
station::Result<PcaWeights> readCorriso(const std::filesystem::path& file);

}  // namespace tesmar::analysis
