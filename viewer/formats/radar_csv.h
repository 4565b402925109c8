#pragma once
// The radar composite's grid as the station keeps it: row after row, one decimal value a
// line, written under a temporary name so a reader never meets half a grid.

#include <cstdint>
#include <filesystem>

#include "common/result.h"
#include "viewer/formats/bufr_decoder.h"

namespace tesmar::formats {

// Creates the folder when missing; returns the bytes written.
station::Result<std::uintmax_t> writeRadarCsv(const std::filesystem::path& out,
                                              const RadarDecoding& radar);

}  // namespace tesmar::formats
