/*
 * Reads SAF arrays straight from the file's bytes at the fixed offsets of the known layouts. Each
 * reader first compares the byte count with the layout size. Only then does it assemble values
 * byte by byte as little-endian, so the result does not depend on the host's byte order. Ozone
 * arrays pass through usableObservations, like those the decode helper returns.
 */
#include "viewer/formats/saf_fallback.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace tesmar::formats {

namespace {

// Builds each float from four little-endian bytes and reinterprets the bits. The caller must
// already have checked that offset + 4 * count fits in the bytes.
std::vector<float> floatsAt(std::span<const std::uint8_t> bytes, std::size_t offset,
                            std::size_t count) {
    std::vector<float> out(count);
    for (std::size_t k = 0; k < count; ++k) {
        const auto* p = bytes.data() + offset + 4 * k;
        const std::uint32_t bits = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                   std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
        out[k] = std::bit_cast<float>(bits);
    }
    return out;
}

// Failure text that the reader appends after "and it", so it reads as part of one sentence.
std::string tooShort(std::size_t size, std::size_t needed) {
    return "is too short for the product's layout (" + std::to_string(size) + " bytes, " +
           std::to_string(needed) + " needed)";
}

}  // namespace

bool hasHdf5Signature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kHdf5Signature &&
           std::memcmp(bytes.data(), kHdf5Signature, sizeof kHdf5Signature) == 0;
}

// The header bytes plus two bytes per cell. For Euro (651 x 1701) this is 2048 + 2 * 1,107,351 =
// 2,216,750 bytes.
std::size_t landLayoutSize(const SafRegion& region) {
    return kLandDataOffset +
           2 * static_cast<std::size_t>(region.rows) * static_cast<std::size_t>(region.columns);
}

station::Result<std::vector<std::int32_t>> readLandAtOffset(std::span<const std::uint8_t> bytes,
                                                            const SafRegion& region) {
    using R = station::Result<std::vector<std::int32_t>>;
    // Non-positive sizes are refused before the casts to size_t, so no negative count is ever
    // multiplied.
    if (region.rows <= 0 || region.columns <= 0) return R::failure("has no region to read");
    const std::size_t needed = landLayoutSize(region);
    if (bytes.size() < needed) return R::failure(tooShort(bytes.size(), needed));
    const std::size_t n =
        static_cast<std::size_t>(region.rows) * static_cast<std::size_t>(region.columns);
    std::vector<std::int32_t> raw(n);
    const auto* p = bytes.data() + kLandDataOffset;
    // Stored as HDF5 stores a signed 16-bit integer: two's complement.
    for (std::size_t k = 0; k < n; ++k)
        raw[k] =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(p[2 * k] | p[2 * k + 1] << 8));
    return raw;
}

station::Result<std::vector<OzoneObservation>> readOzoneAtOffsets(
    std::span<const std::uint8_t> bytes) {
    using R = station::Result<std::vector<OzoneObservation>>;
    // A single check covers all three arrays, because the layout size bounds the furthest offset
    // read.
    if (bytes.size() < kOzoneLayoutSize)
        return R::failure(tooShort(bytes.size(), kOzoneLayoutSize));
    return usableObservations(floatsAt(bytes, kOzoneLongitudeOffset, kOzoneCount),
                              floatsAt(bytes, kOzoneLatitudeOffset, kOzoneCount),
                              floatsAt(bytes, kOzoneValueOffset, kOzoneCount));
}

}  // namespace tesmar::formats
