#pragma once
// PNG files of rendered pictures.

#include <filesystem>
#include <string>

#include "common/result.h"
#include "viewer/display/raster.h"

namespace tesmar::display {

// The picture as the bytes of a PNG file (24-bit RGB); empty when memory runs out.
std::string encodePng(const Image24& image);
// Writes through a temporary name in the target directory, renamed when complete.
station::Result<bool> writePng(const Image24& image, const std::filesystem::path& path);

}  // namespace tesmar::display
