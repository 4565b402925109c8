#include "tools/synth/land_mask.h"

#include <cmath>

#include "tools/synth/hand_drawn_land.h"

namespace synth {

Surface classify(bool land, double lon, double lat) {
    if (std::fabs(lat) > 66 && (land || std::fabs(lat) > 72)) return Surface::Ice;
    if (!land) return Surface::Sea;
    const bool sahara = lat > 16 && lat < 31 && lon > -15 && lon < 32;
    const bool arabia = lat > 15 && lat < 31 && lon > 36 && lon < 58;
    const bool kalahari = lat > -28 && lat < -18 && lon > 14 && lon < 24;
    return sahara || arabia || kalahari ? Surface::Desert : Surface::Land;
}

LandMask::LandMask(const std::filesystem::path& grid) {
    auto read = ShorelineGrid::read(grid);
    if (read) {
        grid_ = std::move(*read);
        source_ = "GSHHG shorelines in " + grid.string();
    } else {
        source_ += " (" + read.error() + ")";
    }
}

std::optional<std::filesystem::path> LandMask::builtGrid() {
#ifdef STATION_LAND_GRID
    return std::filesystem::path(STATION_LAND_GRID);
#else
    return std::nullopt;
#endif
}

const LandMask& LandMask::standard() {
    // Read at the first use, once per process, whichever thread comes first.
    static const LandMask mask = builtGrid() ? LandMask(*builtGrid()) : LandMask();
    return mask;
}

Surface LandMask::at(double lon, double lat) const {
    if (grid_) {
        const double l = std::remainder(lon, 360.0);
        if (const auto land = grid_->landAt(l, lat)) return classify(*land, l, lat);
    }
    return handDrawnSurfaceAt(lon, lat);
}

Surface surfaceAt(double lon, double lat) {
    return LandMask::standard().at(lon, lat);
}

}  // namespace synth
