// The channel scatter at its largest radius (80 stored pixels: 161 x 161 cells of the
// synthetic full disk at full resolution): reading the three channels' counts, sampling them
// with their calibration, the statistics, the chart's points and the standardised values of
// the 3-D view, for an infrared triple and one with a solar channel (whose albedo needs every
// cell's place). Goal: 30 ms.

#include <benchmark/benchmark.h>

#include "bench/largest_picture.h"
#include "viewer/analysis/scatter_place.h"
#include "viewer/analysis/scatter_space.h"

namespace {

using namespace tesmar;
using namespace tesmar::analysis;

void ScatterLargestSquare(benchmark::State& state) {
    const auto ctx = bench::largestChannel9().context();
    const ScatterChannels channels{static_cast<int>(state.range(0)), 10, 7};
    const int x = ctx.geometry.width / 2, y = ctx.geometry.height / 2;
    std::size_t points = 0;
    for (auto _ : state) {
        const auto run = runScatter(ctx, channels, x, y, kScatterMaxRadius);
        if (!run) {
            state.SkipWithError("the square could not be read");
            return;
        }
        std::vector<std::array<double, 2>> chart;
        chart.reserve(run->samples.size());
        for (const auto& s : run->samples) chart.push_back(scatterPoint(ScatterMode::RedGreenVsGreen, s));
        const auto space = standardised(run->samples, run->stats);
        points = chart.size();
        benchmark::DoNotOptimize(space);
    }
    state.counters["points"] = static_cast<double>(points);
}
// Channel 9 (infrared) and channel 1 (solar) as the red entry.
BENCHMARK(ScatterLargestSquare)->Arg(9)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
