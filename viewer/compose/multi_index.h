#pragma once
// The multi-index display: each cell classed by its 10.8 um temperature. Warm surfaces show a
// vegetation-like index of the two visible channels in green, intermediate temperatures a grey
// ramp, cold clouds the sunlight they reflect at 3.9 um in red.

#include <array>
#include <cstdint>
#include <string>

#include "viewer/compose/composites.h"
#include "viewer/scene/calibration.h"

namespace tesmar::compose {

// The bytes of one cell from the albedos v1, v2 (percent) of channels 1 and 2, the
// temperature v9 (K) of channel 9 and the 3.9 um reflectance r (a fraction):
//   v9 > 280        green trunc(256 (v2 - v1) / (v2 + v1)), 0 when v1 + v2 = 0;
//   250 < v9 <= 280 grey trunc((v9 - 250) 256 / 30);
//   v9 <= 250       red trunc(100 r 256 / 10), 0 when r is not a number;
// each limited to 0..255.
std::array<std::uint8_t, 3> multiIndexCell(double v1, double v2, double v9, double r);

// The 3.9 um reflectance of a channel-4 count (used as it stands) at the temperature v9: the
// measured radiance less a black body's at v9, over the sunlight mu0 x 8.4e6 (both times pi).
// Not a number when the sun is at or below the horizon (mu0 <= 0).
double reflectance39(const ChannelCalibration& c4, std::uint16_t count4, double v9, double mu0);

// The picture over the window. `mu0` comes from the place typed in the centre fields, one
// value for the whole picture. Refused, leaving the raster as it is, when the file lacks
// channel 1, 2, 4 or 9 or the window is empty. Title `name` + " composite of scales ".
BuildResult superseis_panop(const Scene& s, const std::string& name, double mu0, display::Raster& g);

}  // namespace tesmar::compose
