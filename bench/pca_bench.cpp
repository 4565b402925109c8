// The principal-components picture over a 920 x 740 window at full resolution, with given
// weights (the station's program is not run): eleven channel reads, three weighted sums per
// cell, the block statistics and the logistic stretch. Beside it, the single-channel picture
// of the same window it is measured against. Goal: at most 12 times the single channel.

#include <benchmark/benchmark.h>

#include "bench/full_disk.h"
#include "viewer/analysis/pca_picture.h"
#include "viewer/display/picture_fill.h"

namespace {

using namespace tesmar;

void PcaSingleChannel(benchmark::State& state) {
    const auto s = bench::fullDiskScene();
    const auto w = bench::fullResolutionWindow(s);
    display::Raster g;
    display::WorkPlane fx;
    for (auto _ : state) benchmark::DoNotOptimize(display::fillChannel(s, w, {9}, g, fx).cells);
}
BENCHMARK(PcaSingleChannel)->Unit(benchmark::kMillisecond);

void PcaPicture(benchmark::State& state) {
    const auto s = bench::fullDiskScene();
    const auto w = bench::fullResolutionWindow(s);
    // Weights of the usual kind: a mean of all channels, then two contrasts.
    analysis::PcaWeights weights;
    for (std::size_t j = 0; j < analysis::kPcaChannels; ++j) {
        weights.weights[0][j] = 0.3;
        weights.weights[1][j] = j < 3 ? 0.5 : -0.2;
        weights.weights[2][j] = j % 2 ? 0.4 : -0.35;
    }
    display::Raster g;
    display::WorkPlane fx;
    for (auto _ : state) {
        const auto p = analysis::pcaPicture(s, w, weights, 460, 370, g, fx);
        if (!p.ok) state.SkipWithError(p.error.c_str());
        benchmark::DoNotOptimize(p.blocks);
    }
}
BENCHMARK(PcaPicture)->Unit(benchmark::kMillisecond);

}  // namespace
