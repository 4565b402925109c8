#pragma once
// The largest picture the graphic import takes, shared by its JPEG, PNG and BMP readers.

#include <cstdint>
#include <filesystem>
#include <string>

namespace tesmar::display::picture_limits {

// Imported pictures are pictures of the size the station makes; a header that states far
// more (a few bytes can claim 60000 x 60000) is refused before its pixels are allocated.
inline constexpr std::uint64_t kLargestSide = 16384;
inline constexpr std::uint64_t kLargestPixels = std::uint64_t{64} << 20;

inline bool importableSize(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide &&
           width * height <= kLargestPixels;
}

inline std::string tooLarge(const std::filesystem::path& path, std::uint64_t width,
                            std::uint64_t height) {
    return path.filename().string() + " states " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels, more than a picture that can be imported";
}

}  // namespace tesmar::display::picture_limits
