#pragma once
// The principal-components picture: three components, each a weighted sum of the raw counts
// of channels 1 .. 11, stretched by a logistic curve centred on the component's mean in a
// block around the chosen point. Component 1 is drawn in blue, 2 in green, 3 in red.

#include <array>
#include <cstdint>
#include <string>

#include "viewer/analysis/pca_weights.h"
#include "viewer/display/raster.h"
#include "viewer/scene/data_window.h"
#include "viewer/scene/native_scene.h"

namespace tesmar::analysis {

// Half-width, in stored lines and pixels, of the correlation block around the point; the
// statistics block is twice as wide.
inline constexpr int kPcaCorrelationHalfWidth = 9;
inline constexpr int kPcaBlockHalfWidth = 2 * kPcaCorrelationHalfWidth;

// A component's statistics over the block. Only non-zero values count, from these start
// values: a block without any leaves max below min. The count starts at 1, one more than the
// values counted, and the mean divides by it.
struct PcaBlock {
    std::int32_t min = 500000, max = -500000;
    std::int64_t sum = 0;
    int count = 1;
    double mean = 0;
};

// The byte of a value: trunc(255 / (1 + exp(-4 (x - m)))), x and m being the value and the
// mean scaled so that the block's min is 0 and its max 1. A value at the mean gives 127. 0 when
// max <= min: a component without spread in the block is black.
std::uint8_t pcaByte(double v, const PcaBlock& block);

// Component `component` (0 .. 2) of `fx` over the stored lines line - h .. line + h and pixels
// pixel - h .. pixel + h, cut at the window's first line and pixel and at one past its last.
// Every stored line and pixel counts, sampled or not, with the value of the cell it falls in:
// at a coarser scope a cell counts once for each line and pixel it stands for.
PcaBlock pcaBlock(const display::WorkPlane& fx, const DataWindow& window, int component, int line,
                  int pixel, int halfWidth = kPcaBlockHalfWidth);

struct PcaPicture {
    bool ok = false;
    std::string error;        // why nothing was drawn
    bool incomplete = false;  // the file ended early: its missing lines read as zero counts
    std::array<PcaBlock, kPcaComponents> blocks{};
};

// The picture over the window: component r of `fx` takes the sum over channels j of
// round(count_j x w_rj) (to nearest, ties to even), each channel's line read once for the
// three components; then each component is stretched into raster plane 2 - r with the
// statistics of the block around picture position (x, y), clamped to the picture. Refused,
// leaving `g` and `fx` as they are, when the window is empty, a channel is absent or the file
// cannot be opened.
PcaPicture pcaPicture(const NativeScene& scene, const DataWindow& window, const PcaWeights& weights,
                      int x, int y, display::Raster& g, display::WorkPlane& fx);

// What a principal-components run found, for those who show more than the picture.
struct PcaReport {
    int x = 0, y = 0;     // the point, clamped to the picture
    bool pca_va = false;  // every correlation coefficient around it could be formed
    int cells = 0;        // sampled cells of the correlation block
    PcaWeights weights;
    std::array<PcaBlock, kPcaComponents> blocks{};
};

}  // namespace tesmar::analysis
