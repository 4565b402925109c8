#pragma once
// Drop size: in a square of the picture around a click, the 3.9 um reflectance of each pixel
// (the solar part of channel 4 once the thermal emission of a black body at the channel 9
// temperature is taken off) against its cloud-top temperature, or against the 1.6 um albedo.
// Small drops reflect more at 3.9 um, so the chart tells drop size with height. A selection on
// the chart marks the square's pixels that fall inside it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/analysis/cell_counts.h"
#include "viewer/display/overlays.h"
#include "viewer/display/raster.h"
#include "viewer/scene/calibration.h"

namespace tesmar::analysis {

inline constexpr int kDropletChannels[3] = {3, 4, 9};  // the 1.6, 3.9 and 10.8 um channels

// The square's half-width in picture pixels for the "scope" slider (1 to 6).
inline int dropletHalfWidth(int scope) { return 10 * scope; }

struct DropletCalibration {
    ChannelCalibration c3, c4, c9;
    double waveFac4 = 0, waveFac9 = 0;
    calib::SolarGeometry sun;
};
// The scene's own calibration of channels 3, 4 and 9, and its sun. Empty when the scene's time
// is not one.
std::optional<DropletCalibration> dropletCalibration(const NativeScene& scene);

// One pixel's values from its counts (`mu0` the cosine of the solar zenith angle at the click).
struct DropletValues {
    double a3 = 0;  // 1.6 um albedo, percent
    double t = 0;   // channel 9 brightness temperature, K
    double v = 0;   // 3.9 um reflectance, fraction; 0 without sunlight
};
DropletValues dropletValues(const DropletCalibration& cal, std::uint16_t c3, std::uint16_t c4,
                            std::uint16_t c9, double mu0, double lon, double lat);

// The points' colours by temperature: blue below 233.15 K, cyan below 253.15 K, magenta below
// 273.15 K, maroon above.
display::Rgb dropletColour(double t);
// The key beside the chart (the station's scale.jpg): 12 x 170 pixels, the chart's temperatures
// from 200 K at the top to 330 K at the bottom in the points' colours.
display::Image24 dropletScale();

struct DropletPoint {
    int x = 0, y = 0;              // picture pixel
    std::uint16_t c3 = 0, c4 = 0, c9 = 0;  // the stored counts
    DropletValues values;
    double chartX = 0, chartY = 0;  // 100 V (at most 50), and T or the 1.6 um albedo
    display::Rgb colour;
};

struct DropletClick {
    int x = 0, y = 0;        // the clicked picture pixel
    double lon = 0, lat = 0;  // where it lies
    int scope = 1;           // the slider, 1 to 6
    bool vsNir = false;      // "better display 3 vs 4-reflected": the 1.6 um albedo upwards
};

struct DropletResult {
    double mu0 = 0, cs = 0;  // cosines of the solar zenith and sun-satellite angles
    double sza = 0;          // solar zenith angle, degrees
    int count = 0;
    double vmax = 0;
    // "freezing level", "points", "Sat-sun" and "Solar" as the click leaves them.
    std::array<std::string, 4> labels;
    std::vector<DropletPoint> points;  // in the square's order, rows then columns
    display::DrawList outline;         // the square in red, at its full size
};

// The click over the counts kept of the picture (which must hold the square, clipped to the
// picture). Pixels whose reflectance is not strictly between 0 and 1 are left out.
DropletResult dropletAt(const CellCounts& counts, const DropletCalibration& cal,
                        const DropletClick& click);

// A selection on the chart, in its values: horizontal 100 V, vertical as the chart shows.
struct DropletSelection {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};
// The square's pixels whose values lie inside the selection (corners in either order); unlike
// the chart, reflectances outside (0, 1) and above 50 % count, and no sunlight reads as 0.
std::vector<display::PicturePoint> dropletSelected(const CellCounts& counts,
                                                   const DropletCalibration& cal,
                                                   const DropletClick& click,
                                                   DropletSelection selection);

// The chart's title and vertical range for the mode.
struct DropletChartFrame {
    std::string title;
    double yMin = 0, yMax = 0;
};
DropletChartFrame dropletChartFrame(bool vsNir);

}  // namespace tesmar::analysis
