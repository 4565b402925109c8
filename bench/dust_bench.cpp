// The dust retrieval: one layer simulation at the ceiling thickness (channel 10 walks longest,
// it absorbs least), a point retrieval that runs all 16 iterations near that thickness, and the
// default area of 441 display points on two workers, over a small synthetic scene with a thick
// plume (a cold core inside a ring of negative split-window difference over warm ground).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "tools/synth/native_writer.h"
#include "viewer/analysis/dust_area.h"
#include "viewer/analysis/dust_layer.h"
#include "viewer/analysis/dust_retrieval.h"

namespace {

using namespace tesmar;
using namespace tesmar::analysis;

constexpr double kLon = 10.0, kLat = 20.0;

const NativeScene& plumeScene() {
    static const NativeScene scene = [] {
        synth::SyntheticScene s;
        s.south = 2500;
        s.north = 2640;
        s.east = 1440;
        s.west = 1590;
        synth::uniformInfrared(s, 290.0);
        const struct {
            double radiusKm, t7, t9, t10;
        } discs[] = {{300, 296, 300, 298}, {40, 292, 294, 296}, {15, 276, 282.9, 280}};
        for (const auto& d : discs) {
            s.plants.push_back({7, kLon, kLat, d.radiusKm, d.t7});
            s.plants.push_back({9, kLon, kLat, d.radiusKm, d.t9});
            s.plants.push_back({10, kLon, kLat, d.radiusKm, d.t10});
        }
        const auto path = std::filesystem::temp_directory_path() / "station-bench-dust.nat";
        if (!synth::writeNative(s, path)) std::abort();
        auto read = readNativeHeader(path);
        if (!read) std::abort();
        return *read;
    }();
    return scene;
}

nav::GridPoint plumeCentre() {
    return *nav::geoToVisIr(kLon, kLat, {});
}

void CalsiAtCeiling(benchmark::State& state) {
    const int channel = static_cast<int>(state.range(0));
    const DustCoefficients model;
    const auto& c = channel == 7 ? model.ch7 : channel == 9 ? model.ch9 : model.ch10;
    FastRandom random(1);
    for (auto _ : state) benchmark::DoNotOptimize(calsi(channel, 300.0, 280.0, 5.4, c, random));
}
BENCHMARK(CalsiAtCeiling)->Arg(7)->Arg(9)->Arg(10)->Unit(benchmark::kMillisecond);

// Convergence limits of 0 never converge: every iteration runs.
DustSettings neverSettling() {
    DustSettings s;
    s.tdChange = 0;
    s.thChange = 0;
    return s;
}

void PointRetrievalAllIterations(benchmark::State& state) {
    const auto& scene = plumeScene();
    std::uint64_t seed = 0;
    double th = 0;
    for (auto _ : state) {
        FastRandom random(++seed);
        const auto r = retrieveDust(scene, plumeCentre(), neverSettling(), DustMode::Point, random);
        if (!r || r->iterations != 16) state.SkipWithError("the fit did not run 16 iterations");
        th = r ? r->trace.back().th : 0;
    }
    state.counters["last_th"] = th;
}
BENCHMARK(PointRetrievalAllIterations)->Unit(benchmark::kMillisecond)->UseRealTime();

// The display point (x, y) over the grid as a scope-1 picture lays it: y up is north, x left is
// west of the centre point (100, 100).
std::optional<nav::GridPoint> displayToGrid(int x, int y) {
    const auto c = plumeCentre();
    return nav::GridPoint{c.line + 100 - y, c.column + 100 - x};
}

void Area441(benchmark::State& state) {
    const auto& scene = plumeScene();
    DustAreaRequest request;
    request.x = 100;
    request.y = 100;
    request.settings = state.range(0) ? neverSettling() : DustSettings{};
    request.workers = 2;
    int computed = 0, written = 0;
    for (auto _ : state) {
        const auto r = runDustArea(scene, request, displayToGrid);
        if (!r) state.SkipWithError("the area could not run");
        computed = r ? r->computed : 0;
        written = r ? r->written : 0;
        ++request.seed;
    }
    state.counters["computed"] = computed;
    state.counters["written"] = written;
}
// 0: the window's settings; 1: no point ever converges.
BENCHMARK(Area441)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
