// Pictures of several channels over a 920 x 740 window at full resolution: the airmass and
// natural RGBs (six channel reads, brightness temperatures from the per-channel tables, fixed
// ranges and gamma), the multi-index display (four channels, the sun of every cell for the
// albedos) and one de-cloud step (three filter channels besides the composite's). Goals: the
// multi-index display 150 ms, the de-cloud step 200 ms.

#include <benchmark/benchmark.h>

#include "bench/full_disk.h"
#include "viewer/compose/composites.h"
#include "viewer/compose/decloud.h"
#include "viewer/compose/multi_index.h"

namespace {

using namespace tesmar;

// A standard RGB over a full-resolution window around 5 E, 45 N.
void Recipe(benchmark::State& state, const char* key) {
    const auto s = bench::fullDiskScene();
    const auto w = bench::fullResolutionWindow(s);
    compose::ComplexSettings settings;
    settings.planes = compose::findRecipe(key)->planes;
    settings.fixedRanges = true;
    display::Raster g;
    display::WorkPlane fx;
    for (auto _ : state) {
        const auto built = compose::superseis_f({s, w, {s.p95}}, settings, false, g, fx);
        if (!built.ok) state.SkipWithError(built.error.c_str());
        benchmark::DoNotOptimize(built.ok);
    }
}
BENCHMARK_CAPTURE(Recipe, airmass, "airmass")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recipe, natural, "natural")->Unit(benchmark::kMillisecond);

void MultiIndex(benchmark::State& state) {
    const auto s = bench::fullDiskScene();
    const auto w = bench::fullResolutionWindow(s);
    display::Raster g;
    for (auto _ : state) {
        const auto built = compose::superseis_panop({s, w, {s.p95}}, "Complex", 0.5, g);
        if (!built.ok) state.SkipWithError(built.error.c_str());
        benchmark::DoNotOptimize(built.ok);
    }
}
BENCHMARK(MultiIndex)->Unit(benchmark::kMillisecond);

// A step after the first file, on the natural recipe's channels.
void DecloudStep(benchmark::State& state) {
    const auto s = bench::fullDiskScene();
    const auto w = bench::fullResolutionWindow(s);
    compose::ComplexSettings settings;
    settings.planes = compose::findRecipe("natural")->planes;
    settings.fixedRanges = true;
    display::Raster g;
    display::WorkPlane fx;
    for (auto _ : state) {
        const auto built = compose::superseis_fbb({s, w, {s.p95}}, settings, {}, false, false, g, fx);
        if (!built.ok) state.SkipWithError(built.error.c_str());
        benchmark::DoNotOptimize(built.ok);
    }
}
BENCHMARK(DecloudStep)->Unit(benchmark::kMillisecond);

}  // namespace
