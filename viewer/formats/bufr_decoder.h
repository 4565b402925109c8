#pragma once
// Decoding a data section by a fixed layout: the compressed walk (per element a reference,
// an increment width and one increment per subset) and the uncompressed one (the layout once
// per subset). Only the elements asked for are kept, as coded integers; BUFR's missing values
// (all ones in the width) become kMissingCoded.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "viewer/formats/bufr_layouts.h"

namespace tesmar::formats {

inline constexpr std::int64_t kMissingCoded = -1;

struct DecodedSubset {
    std::vector<std::int64_t> kept;                 // in the order asked for
    std::vector<std::vector<std::int64_t>> groups;  // per replication: the group's values in order
};

struct BufrDecoding {
    std::vector<DecodedSubset> subsets;  // empty when the section could not be decoded
    std::string error;                   // why not; or a note on what was left out
};

// `kept` are element numbers (from 1); elements inside replications count one per repetition,
// so with fewer repetitions the elements after them move up. Replication values are kept
// only with `keepGroups`.
BufrDecoding decodeBufrData(std::span<const std::uint8_t> data, const BufrLayout& layout,
                            const std::vector<int>& kept, int subsets, bool compressed,
                            bool keepGroups);

// The radar composite: its header, then pixel blocks whose row k, pixel p lands on row k,
// column p of a 256 x 256 grid (pixels beyond it are dropped).
inline constexpr int kRadarSide = 256;
struct RadarDecoding {
    std::vector<std::uint8_t> grid = std::vector<std::uint8_t>(kRadarSide * kRadarSide, 0);
    int rows = 0, columns = 0;  // the largest row count and pixel count met
    std::string error;
};
void decodeRadarData(std::span<const std::uint8_t> data, int subsets, RadarDecoding& into);

}  // namespace tesmar::formats
