#pragma once
// Reading pictures back for the graphic import: a JPEG, PNG or BMP file, its kind told by the
// signature at its start (never by its name), decoded in memory into a 24-bit picture whose
// row 0 is the top row.

#include <filesystem>
#include <string>

#include "common/result.h"
#include "viewer/display/raster.h"

namespace tesmar::display {

enum class PictureFormat { Jpeg, Png, Bmp };

// "jpeg", "png" or "bmp", as the commands report it.
const char* formatName(PictureFormat format);

struct ReadPicture {
    Image24 image;
    PictureFormat format = PictureFormat::Bmp;
};

// The kind of picture the bytes start with, if any.
station::Result<PictureFormat> pictureFormatOf(const std::string& firstBytes);

// 24-bit and 8-bit palette BMP files, stored bottom-up or top-down; other kinds (compressed,
// 1, 4, 16 or 32 bits) are refused with a message that says which.
station::Result<Image24> readBmp(const std::filesystem::path& path);

// Any of the three kinds, by its signature. Pictures beyond 16384 pixels a side are refused.
station::Result<ReadPicture> readPicture(const std::filesystem::path& path);

}  // namespace tesmar::display
