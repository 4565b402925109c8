// A transect over the synthetic full-disk scene: the diagonal of a 920 x 740 picture at full
// resolution (the longest walk the default picture allows: 1180 samples, each of the 740 lines
// read once per channel), and the same picture crossed along one line.

#include <benchmark/benchmark.h>

#include "bench/full_disk.h"
#include "viewer/analysis/transect.h"

namespace {

using namespace tesmar;
using namespace tesmar::analysis;

void Transect(benchmark::State& state, TransectPoint first, TransectPoint second) {
    const auto s = bench::fullDiskScene();
    WindowRequest request;
    request.fi = 5;
    request.la = 45;
    request.ncha = 9;
    request.scopeSlider = 5;  // every stored pixel
    const auto window = leedatos(s, {s.p95}, request);
    const auto geometry = display::PictureGeometry::visIr(window);
    const display::OverlayContext picture{s, window, geometry, false, {s.p95}, nullptr};
    for (auto _ : state) {
        auto r = runTransect(picture, {first, second, kDefaultTransectChannels});
        if (!r) {
            state.SkipWithError(r.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(r->strip.rgb.data());
    }
}

void TransectDiagonal(benchmark::State& state) {
    Transect(state, {0, 0}, {919, 739});
}
BENCHMARK(TransectDiagonal)->Unit(benchmark::kMillisecond);

void TransectAlongOneLine(benchmark::State& state) {
    Transect(state, {0, 370}, {919, 370});
}
BENCHMARK(TransectAlongOneLine)->Unit(benchmark::kMillisecond);

}  // namespace
