#pragma once
// The bit reader of BUFR data sections: most significant bit first, bounded by the section.
// A read past the end fails and leaves the reader exhausted, so every loop driven by counts
// read from the data (which a damaged file may make huge) stops once the bits run out.

#include <cstdint>
#include <optional>
#include <span>

namespace tesmar::formats {

class BitReader {
  public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The next `width` bits (0 to 64) as an unsigned number; nothing when they run past the end.
    std::optional<std::uint64_t> read(int width);
    // Passes over `bits` bits; false when they run past the end.
    bool skip(std::uint64_t bits);

    std::uint64_t position() const { return position_; }
    std::uint64_t bitsLeft() const { return exhausted_ ? 0 : total() - position_; }
    bool exhausted() const { return exhausted_; }

  private:
    std::uint64_t total() const { return static_cast<std::uint64_t>(bytes_.size()) * 8; }

    std::span<const std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
    bool exhausted_ = false;
};

// BUFR's missing value: all ones in the element's width (one-bit elements have no missing).
inline bool allOnes(std::uint64_t value, int width) {
    if (width < 2 || width > 64) return false;
    return value == (width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1);
}

}  // namespace tesmar::formats
