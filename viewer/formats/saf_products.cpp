/*
 * Matches file names and array sizes against the fixed region and scaling tables, converts between
 * array positions and grid positions, and filters raw ozone arrays into observations. Each table
 * lookup returns its first match in table order.
 */
#include "viewer/formats/saf_products.h"

#include <algorithm>
#include <cmath>

namespace tesmar::formats {

// If a name holds two region names, the one earlier in the table wins. Returns null when none is
// found.
const SafRegion* regionNamedIn(std::string_view fileName) {
    for (const auto& r : kSafRegions)
        if (fileName.find(r.name) != std::string_view::npos) return &r;
    return nullptr;
}

const SafRegion* regionWithSize(long rows, long columns) {
    for (const auto& r : kSafRegions)
        if (r.rows == rows && r.columns == columns) return &r;
    return nullptr;
}

// Returns a copy. With no match it gives the unknown scaling, which has no missing mark, so no
// pixel counts as missing.
SafScaling scalingNamedIn(std::string_view fileName) {
    for (const auto& s : kSafScalings)
        if (fileName.find(s.product) != std::string_view::npos) return s;
    return kUnknownScaling;
}

bool isOzoneName(std::string_view fileName) {
    return fileName.find(kOzoneNameMark) != std::string_view::npos;
}

// Row-major and counted from 1. Row 2, column 3 of Euro (1701 columns) reads index 1701 + 2 =
// 1703. Callers keep row within 1..rows and column within 1..columns.
std::int32_t LandProduct::rawAt(int row, int column) const {
    return raw[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(region.columns) +
               static_cast<std::size_t>(column - 1)];
}

std::optional<std::pair<int, int>> LandProduct::rowColumnAt(GridPosition p) const {
    const int row = region.y0 - p.line, column = region.x0 - p.column;
    if (row < 1 || row > region.rows || column < 1 || column > region.columns) return {};
    return std::pair{row, column};
}

std::vector<OzoneObservation> usableObservations(const std::vector<float>& longitudes,
                                                 const std::vector<float>& latitudes,
                                                 const std::vector<float>& ozone) {
    // Arrays of unequal length are cut to the shortest.
    const std::size_t n = std::min({longitudes.size(), latitudes.size(), ozone.size()});
    std::vector<OzoneObservation> out;
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double lon = longitudes[k], lat = latitudes[k], v = ozone[k];
        if (!std::isfinite(lon) || !std::isfinite(lat) || !std::isfinite(v)) continue;
        // Longitudes are accepted over -180..360, so both conventions pass; drawing folds values
        // above 180.
        if (std::fabs(lat) > 90 || lon < -180 || lon > 360) continue;
        out.push_back({lon, lat, v});
    }
    return out;
}

}  // namespace tesmar::formats
