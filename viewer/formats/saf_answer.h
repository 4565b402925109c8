#pragma once
// What the decode helper answers for a SAF HDF5 file, and how the viewer reads it back. The
// answer crosses a process boundary from a third-party library, so reading it checks every
// size and value before it becomes a product.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "viewer/formats/saf_products.h"

namespace tesmar::formats {

// The largest land array taken (a full disk would be 3712 x 3712) and ozone array taken.
inline constexpr long kMaxSafSide = 3712;
inline constexpr std::size_t kMaxOzoneCount = 1'000'000;

struct LandDataset {
    std::string path;  // "/LST"
    long rows = 0, columns = 0;
    std::vector<std::int32_t> raw;  // rows x columns, row after row
};

struct OzoneDatasets {
    std::string longitudePath, latitudePath, ozonePath;
    std::vector<float> longitudes, latitudes,
        ozone;  // equal lengths; NaN where the file has no number
};

// Either what was found, or nothing with the reason.
struct SafAnswer {
    std::optional<LandDataset> land;
    std::optional<OzoneDatasets> ozone;
    std::string nothing;  // why nothing was found
};

// The helper's side: one line of JSON.
std::string safAnswerText(const SafAnswer& a);

// The viewer's side.
station::Result<SafAnswer> readSafAnswer(std::string_view text);

}  // namespace tesmar::formats
