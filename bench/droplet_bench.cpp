// The drop-size click over the largest picture (1281 x 1025 cells of the synthetic full disk at
// full resolution): reading the counts of channels 3, 4 and 9 in the largest square (121 x 121
// cells) and charting it. Goal: the click costs no more than the three single-channel pictures
// it shows and 10 ms.

#include <benchmark/benchmark.h>

#include "bench/largest_picture.h"
#include "viewer/analysis/droplet.h"

namespace {

using namespace tesmar;
using namespace tesmar::analysis;

constexpr int kLargestHalfWidth = 60;

void DropletReadSquare(benchmark::State& state) {
    const auto ctx = bench::largestChannel9().context();
    const int x = ctx.geometry.width / 2, y = ctx.geometry.height / 2, h = kLargestHalfWidth;
    for (auto _ : state) {
        auto counts = readCellCounts(ctx, {3, 4, 9}, x - h, y - h, x + h, y + h);
        if (!counts) state.SkipWithError("the counts could not be read");
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(DropletReadSquare)->Unit(benchmark::kMillisecond)->UseRealTime();

void DropletChartLargestSquare(benchmark::State& state) {
    const auto ctx = bench::largestChannel9().context();
    const int x = ctx.geometry.width / 2, y = ctx.geometry.height / 2, h = kLargestHalfWidth;
    const auto counts = readCellCounts(ctx, {3, 4, 9}, x - h, y - h, x + h, y + h);
    const auto cal = dropletCalibration(bench::largestChannel9().scene);
    if (!counts || !cal) {
        state.SkipWithError("no counts or no sun");
        return;
    }
    const DropletClick click{x, y, 10, 30, 6, false};
    std::size_t points = 0;
    for (auto _ : state) {
        const auto r = dropletAt(*counts, *cal, click);
        points = r.points.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(DropletChartLargestSquare)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
