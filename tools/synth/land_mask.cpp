#include "tools/synth/land_mask.h"

#include <cmath>

#include "tools/synth/hand_drawn_land.h"

namespace synth {

namespace {

// Smooth noise of about -1..1 over a few degrees, the same at every call: it frays the edges
// of the deserts and the ice, which would otherwise be straight lines across every picture.
double fray(double lon, double lat) {
    const auto at = [](double x, double y) {
        const double v = std::sin(x * 127.1 + y * 311.7) * 43758.5453;
        return 2 * (v - std::floor(v)) - 1;
    };
    const double x = lon / 3.0, y = lat / 3.0;
    const double fx = std::floor(x), fy = std::floor(y);
    const double tx = (x - fx) * (x - fx) * (3 - 2 * (x - fx)),
                 ty = (y - fy) * (y - fy) * (3 - 2 * (y - fy));
    const double a = at(fx, fy), b = at(fx + 1, fy), c = at(fx, fy + 1), d = at(fx + 1, fy + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Inside a desert drawn as a rounded box around its centre, with frayed edges.
bool inDesert(double lon, double lat, double centreLon, double centreLat, double halfLon,
              double halfLat) {
    const double x = (lon - centreLon) / halfLon, y = (lat - centreLat) / halfLat;
    return x * x * x * x + y * y * y * y < 1 + 0.6 * fray(lon, lat);
}

}  // namespace

Surface classify(bool land, double lon, double lat) {
    const double polar = 69 + 3 * fray(lon, lat);
    if (std::fabs(lat) > polar - 3 && (land || std::fabs(lat) > polar + 3)) return Surface::Ice;
    if (!land) return Surface::Sea;
    const bool sahara = inDesert(lon, lat, 8, 23.5, 24, 8);
    const bool arabia = inDesert(lon, lat, 47, 22.5, 11, 8);
    const bool kalahari = inDesert(lon, lat, 19, -23, 6, 5.5);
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
