#pragma once
// Where the orbit view writes: STATION/heo/NNN.bmp per scan and STATION/love.txt, each file
// written whole under a temporary name and renamed, so a reader never meets half a bitmap.

#include <filesystem>
#include <string>

#include "common/result.h"
#include "viewer/analysis/orbit_view.h"
#include "viewer/display/overlays.h"

namespace tesmar::analysis {

inline constexpr const char* kOrbitScanFolder = "heo";
inline constexpr const char* kLoveFile = "love.txt";

// STATION/heo/, made when missing.
station::Result<std::filesystem::path> orbitScanFolder(const std::filesystem::path& station);

// The scan's chart as a 24-bit BMP in `folder`, its words and frame painted by `painter`
// (left out when there is none). Gives the file's path.
station::Result<std::filesystem::path> writeOrbitScan(const std::filesystem::path& folder,
                                                      const OrbitScan& scan,
                                                      const display::MarkPainter& painter);

station::Result<std::filesystem::path> writeLoveText(const std::filesystem::path& station,
                                                     const std::string& text);

}  // namespace tesmar::analysis
