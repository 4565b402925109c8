#pragma once
// A coarse land mask from hand-drawn outlines of the continents the satellite at 0 degrees
// sees: the synthetic Earth's land when the build has no shoreline grid (no gmt), and beyond
// that grid's edges.

#include "tools/synth/land_mask.h"

namespace synth {

// Surface at a point (degrees), from the outlines rasterised on a quarter-degree grid.
Surface handDrawnSurfaceAt(double lon, double lat);

}  // namespace synth
