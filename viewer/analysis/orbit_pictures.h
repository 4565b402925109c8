#pragma once
// The orbit view's pictures: the chart of a scan (the view from -2 to 2 on both axes, one pixel
// a point, titles) and the world map of the weights with the seven class panels. The points
// and panels are set here; frames, grid and words are marks the picture layer paints.

#include "viewer/analysis/orbit_map.h"
#include "viewer/analysis/orbit_view.h"
#include "viewer/display/overlays.h"
#include "viewer/display/raster.h"

namespace tesmar::analysis {

struct OrbitPicture {
    display::Image24 image;
    display::DrawList marks;
};

inline constexpr int kScanPlotSize = 400;  // pixels from -2 to 2: one pixel a hundredth

OrbitPicture scanPicture(const OrbitScan& scan);
OrbitPicture mapPicture(const std::vector<OrbitCoastPoint>& coast, const OrbitMap& map,
                        const std::string& title);

}  // namespace tesmar::analysis
