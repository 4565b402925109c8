/*
 * Reads fields most significant bit first across byte boundaries, and lets the caller pass over
 * fields. Both calls check the request against the bits left before moving, so a failed call
 * leaves the position as it was and sets the lasting exhausted flag.
 */
#include "viewer/formats/bufr_bits.h"

#include <algorithm>

namespace tesmar::formats {

std::optional<std::uint64_t> BitReader::read(int width) {
    if (width < 0 || width > 64 || exhausted_ ||
        static_cast<std::uint64_t>(width) > total() - position_) {
        exhausted_ = true;
        return std::nullopt;
    }
    std::uint64_t value = 0;
    // Each pass takes at most the rest of the current byte. Reading 6 bits at position 5 takes the
    // low 3 bits of byte 0, then the top 3 bits of byte 1.
    for (int taken = 0; taken < width;) {
        const auto byte = bytes_[position_ / 8];
        const int offset = static_cast<int>(position_ % 8);
        const int n = std::min(8 - offset, width - taken);
        const auto bits = (byte >> (8 - offset - n)) & ((1u << n) - 1);
        value = (value << n) | bits;
        taken += n;
        position_ += n;
    }
    return value;
}

bool BitReader::skip(std::uint64_t bits) {
    if (exhausted_ || bits > total() - position_) {
        exhausted_ = true;
        return false;
    }
    position_ += bits;
    return true;
}

}  // namespace tesmar::formats
