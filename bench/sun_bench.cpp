// The sun tools: the glint of a scene time, and a day's track (96 random searches of up to
// 4000 steps, each of three reflection evaluations).

#include <benchmark/benchmark.h>

#include "viewer/analysis/sun_glint.h"

namespace {

void BM_SunGlint(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tesmar::analysis::sunGlint("202106211130", 0.0));
}
BENCHMARK(BM_SunGlint);

void BM_SunTrackOfADay(benchmark::State& state) {
    std::uint64_t seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(tesmar::analysis::sunTrack({172, -4.3}, seed++));
}
BENCHMARK(BM_SunTrackOfADay)->Unit(benchmark::kMillisecond);

}  // namespace
