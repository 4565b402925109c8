#pragma once
// Our own reader of SAF products at the fixed byte offsets of the known layouts, for HDF5
// files in which the decode helper finds no dataset it knows. Every read stays inside the bytes
// given; a file too short for the layout is refused, never read past its end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"
#include "viewer/formats/saf_products.h"

namespace tesmar::formats {

// Every HDF5 file written from offset 0 starts with these eight bytes.
inline constexpr unsigned char kHdf5Signature[8] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};
bool hasHdf5Signature(std::span<const std::uint8_t> bytes);

// Land products: rows of 16-bit little-endian two's-complement integers from this byte on.
inline constexpr std::size_t kLandDataOffset = 2048;
std::size_t landLayoutSize(const SafRegion& region);

// The region's array at the fixed offset, as signed 16-bit values.
station::Result<std::vector<std::int32_t>> readLandAtOffset(std::span<const std::uint8_t> bytes,
                                                            const SafRegion& region);

// Ozone products: three arrays of little-endian IEEE single-precision values.
inline constexpr std::size_t kOzoneCount = 958;
inline constexpr std::size_t kOzoneLongitudeOffset = 15'620;
inline constexpr std::size_t kOzoneLatitudeOffset = 19'460;
inline constexpr std::size_t kOzoneValueOffset = 166'148;
inline constexpr std::size_t kOzoneLayoutSize = 480'288;

// The observations at the fixed offsets, those with values that are not finite left out.
station::Result<std::vector<OzoneObservation>> readOzoneAtOffsets(
    std::span<const std::uint8_t> bytes);

}  // namespace tesmar::formats
