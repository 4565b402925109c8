#pragma once
// Reading a SAF product file: the decode helper finds the product's datasets with the HDF5
// library, in a process of its own with a time limit; when it finds none (or fails), our own
// reader takes the arrays at the known layout's fixed offsets. Either way the caller gets a
// checked product or a message, never a crash.

#include <chrono>
#include <filesystem>
#include <variant>

#include "common/result.h"
#include "viewer/formats/grib_decoder.h"
#include "viewer/formats/saf_products.h"

namespace tesmar::formats {

using SafProduct = std::variant<LandProduct, OzoneProduct>;

// The failure says why in a line fit for the file's user (without the file's name).
station::Result<SafProduct> readSafFile(const std::filesystem::path& path,
                                        std::chrono::milliseconds limit = kDecodeLimit);

}  // namespace tesmar::formats
