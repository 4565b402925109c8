#pragma once
// Channel scatter: how three channels (the red, green and blue composite entries) relate in a
// small square of the picture around a click. Each counted cell gives the values vR, vG, vB
// (kelvin for channels 4 to 11, albedo in percent for 1 to 3) read from the stored counts; the
// chart shows them in one of four modes, with their means, spreads, correlations and the
// chart's title, and a selection on the chart marks the cells that fall inside it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/analysis/cell_counts.h"
#include "viewer/display/overlays.h"
#include "viewer/scene/calibration.h"

namespace tesmar::analysis {

inline constexpr int kScatterMaxRadius = 80;
inline constexpr int kScatterDefaultRadius = 15;

// What the chart plots, vertical against horizontal. The window's radio buttons are relabelled
// with the channel numbers, so the mode is kept as itself rather than read back from a caption.
enum class ScatterMode {
    RedVsGreen = 1,           // vR against vG
    RedGreenVsGreen = 2,      // vR - vG against vG (the window's default)
    RedGreenVsBlue = 3,       // vR - vG against vB
    RedGreenVsGreenBlue = 4,  // vR - vG against vG - vB
};
std::optional<ScatterMode> scatterModeOf(int number);

// How the points of modes 3 and 4 are coloured: by the mode's own colour, or by the dust or
// the natural-colour recipe of the point's three values.
enum class ScatterDots { Plain, Dust, Natural };
// A recipe's colour of one point, 24-bit with red in the low byte.
using RecipeColour = std::uint32_t (*)(double, double, double);

struct ScatterChannels {
    int r = 0, g = 0, b = 0;
};
// The three entries as channels. Each must be a VIS/IR channel (1 to 11): they index the
// calibration and the line blocks, so "0" or the HRV channel is refused here, before either
// is touched.
station::Result<ScatterChannels> scatterChannels(int r, int g, int b);

// The radius entry limited to what the window allows (0 to 80 stored pixels).
int scatterRadius(int entry);

// Picture cells from (x0, y0) to (x1, y1), both included; empty when x1 < x0 or y1 < y0.
struct CellSquare {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0 || y1 < y0; }
};
// The cells whose stored pixels lie within `radius` stored pixels of the click's, at the
// picture's scope `degra` (one cell stands for every degra-th stored pixel), clipped to a
// picture of width x height cells.
CellSquare scatterSquare(int x, int y, int radius, int degra, int width, int height);

struct ScatterCalibration {
    std::array<ChannelCalibration, 3> rgb;    // of R, G and B
    std::optional<calib::SolarGeometry> sun;  // needed only by channels 1 to 3
};
ScatterCalibration scatterCalibration(const NativeScene& scene, ScatterChannels c);

// A counted cell: all three values above 0 (space and night in the solar channels are not).
struct ScatterSample {
    int x = 0, y = 0;         // picture cell
    int line = 0, pixel = 0;  // full-disk grid, numbered as `tesmar value` numbers them
    double vR = 0, vG = 0, vB = 0;
};

// The counted cells of the square, row after row, from the counts kept of the picture (which
// must hold the channels R, G, B in that order).
std::vector<ScatterSample> scatterSamples(const display::OverlayContext& ctx,
                                          const CellCounts& counts, ScatterChannels channels,
                                          const ScatterCalibration& cal, CellSquare square);

// The full-disk grid lines and pixels the square spans: {first, last} each.
struct GridSpan {
    std::array<int, 2> lines{}, pixels{};
};
GridSpan scatterGridSpan(const display::OverlayContext& ctx, CellSquare square);

// The point of a sample on the chart: {horizontal, vertical}.
std::array<double, 2> scatterPoint(ScatterMode mode, const ScatterSample& s);

// The point's colour: mode 1 green, mode 2 red; modes 3 and 4 the recipe's colour of (vR, vG,
// vB) with dust or natural dots, else blue and maroon.
// With "Do not clear" (`kept` set), modes 1 and 2 take the scatter's own colour instead,
// `kept` + 0x8000 and `kept` + 255, so scatters drawn over one another stay apart.
display::Rgb scatterColour(ScatterMode mode, ScatterDots dots, RecipeColour recipe,
                           const ScatterSample& s,
                           std::optional<std::uint32_t> kept = std::nullopt);
// The colour the next kept scatter starts from (the colour advances with every scatter).
inline std::uint32_t nextKeptColour(std::uint32_t c) {
    return (c + 13541712U) % 16777216U;
}

// The chart's title, with the channel numbers.
std::string scatterTitle(ScatterMode mode, ScatterChannels c);

struct ScatterStatistics {
    int n = 0;
    std::array<double, 3> mean{}, sd{};  // of vR, vG, vB; 0 without samples
    // Covariance over the product of the spreads, all moments divided by n. Only when there
    // are samples and no channel is constant in the square.
    std::optional<double> rRG, rRB, rGB;
};
ScatterStatistics scatterStatistics(const std::vector<ScatterSample>& samples);

// Pictures of other missions whose planes are their own bands (channel numbers up to 21): the
// scatter takes the three bytes of the shown raster at the picture pixels within `radius` of
// (x, y), clipped to the picture, with no file or calibration; a pixel counts when its three
// bytes are above 0. Samples carry their picture pixel and no grid position.
std::vector<ScatterSample> rasterScatterSamples(const display::Raster& g,
                                                const display::PictureGeometry& geometry, int x,
                                                int y, int radius);

// A selection on the chart, in its values; the corners come in either order.
struct ScatterSelection {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};
// The samples strictly inside the selection.
std::vector<ScatterSample> scatterSelected(const std::vector<ScatterSample>& samples,
                                           ScatterMode mode, ScatterSelection selection);

}  // namespace tesmar::analysis
