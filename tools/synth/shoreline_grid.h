#pragma once
// The land and sea of the GSHHG shorelines as a grid: the NetCDF file `gmt grdlandmask` writes
// at build time (0 water, 1 land, cell-centred), read through netCDF-C.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/result.h"

namespace synth {

class ShorelineGrid {
  public:
    // Reads the grid; fails, saying why, when the file is missing or not a land grid.
    static station::Result<ShorelineGrid> read(const std::filesystem::path& path);

    // Whether the point (degrees) is land; empty outside the grid.
    std::optional<bool> landAt(double lon, double lat) const {
        const double x = (lon - west_) / lonStep_, y = (lat - south_) / latStep_;
        if (!(x >= 0 && x < columns_ && y >= 0 && y < rows_)) return std::nullopt;
        return land_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) +
                     static_cast<std::size_t>(x)] > 0;
    }

  private:
    double west_ = 0, south_ = 0;       // outer edges of the grid
    double lonStep_ = 1, latStep_ = 1;  // cell size
    int columns_ = 0, rows_ = 0;
    std::vector<std::int8_t> land_;  // rows from the south; above 0 is land
};

}  // namespace synth
