// The ozone estimate over the largest picture (1281 x 1025 cells of the synthetic full disk at
// full resolution): reading the counts of channels 8 and 9 under the cells, the estimate on
// counts already read (fits, grid, contours and marks), and both as the command runs them.
// Goal: under a second for both.

#include <benchmark/benchmark.h>

#include "bench/largest_picture.h"
#include "viewer/formats/ozone_estimate.h"

namespace {

using namespace tesmar;
using namespace tesmar::formats;

const bench::LargestPicture& largest() {
    static const bench::LargestPicture p(kWindowChannel);
    return p;
}

void OzoneReadCounts(benchmark::State& state) {
    const auto ctx = largest().context();
    for (auto _ : state) {
        auto counts = readOzoneCounts(ctx);
        if (!counts) state.SkipWithError("the counts could not be read");
        benchmark::DoNotOptimize(counts);
    }
    state.counters["width"] = largest().geometry.width;
    state.counters["height"] = largest().geometry.height;
}
BENCHMARK(OzoneReadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

void OzoneEstimateOnCounts(benchmark::State& state) {
    const auto ctx = largest().context();
    const auto counts = readOzoneCounts(ctx);
    if (!counts) {
        state.SkipWithError("the counts could not be read");
        return;
    }
    const auto cal = ozoneCalibration(largest().scene);
    const auto picture = ozonePicture(ctx);
    OzoneRequest request;
    request.nlin = 30;
    std::size_t boxes = 0, levels = 0;
    for (auto _ : state) {
        const auto e = show_ozone(*counts, cal, picture, request);
        boxes = e.boxes.size();
        levels = e.contours.levels.size();
        benchmark::DoNotOptimize(e);
    }
    state.counters["boxes"] = static_cast<double>(boxes);
    state.counters["levels"] = static_cast<double>(levels);
}
BENCHMARK(OzoneEstimateOnCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

void OzoneReadAndEstimate(benchmark::State& state) {
    const auto ctx = largest().context();
    const auto cal = ozoneCalibration(largest().scene);
    const auto picture = ozonePicture(ctx);
    for (auto _ : state) {
        const auto counts = readOzoneCounts(ctx);
        if (!counts) state.SkipWithError("the counts could not be read");
        benchmark::DoNotOptimize(show_ozone(*counts, cal, picture, {}));
    }
}
BENCHMARK(OzoneReadAndEstimate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
