// Sentinel-3 pictures read through the decode helper: the OLCI overview of three 4091 x 4865
// bands with and without coast points, the SLSTR overview (every value read for the extremes)
// and the full view. Goals, warm, on one core: the OLCI overview under 1 s (2 s with coasts),
// the SLSTR overview under 1 s, the full view under 300 ms. The products (the synthetic Earth)
// are written once to the temporary directory.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include "bench/full_disk.h"
#include "tools/kit/coast_text.h"
#include "tools/kit/gmt_source.h"
#include "tools/synth/sentinel3_writer.h"
#include "viewer/missions/sentinel3_picture.h"

namespace {

using namespace tesmar;
namespace fs = std::filesystem;

fs::path productOf(bool olci) {
    synth::Sentinel3ProductRequest r;
    r.olci = olci;
    r.content = synth::Sentinel3Content::Earth;
    const auto dir = fs::temp_directory_path() / "station-bench-sentinel3";
    const auto product = dir / *synth::sentinel3ProductName(r);
    if (!fs::exists(product / (olci ? "geo_coordinates.nc" : "S9_BT_io.nc")) &&
        !synth::writeSentinel3Product(dir, r))
        std::abort();
    return product;
}

// The demo station's coast.txt, else the world's shorelines written once.
fs::path coastStation() {
    if (fs::exists(bench::stationDir() / "coast.txt")) return bench::stationDir();
    const auto dir = fs::temp_directory_path() / "station-bench-sentinel3" / "station";
    if (!fs::exists(dir / "coast.txt")) {
        const auto lines = kit::fetchWorldShorelines("gmt");
        if (!lines) return {};
        fs::create_directories(dir);
        std::ofstream(dir / "coast.txt") << kit::formatCoastText(kit::toCoastLines(*lines));
    }
    return dir;
}

missions::Sentinel3Request requestOf(bool olci, bool coast) {
    // The helper of the build, whatever folder the benchmark runs from (unless one is set).
    ::setenv("TESMAR_DECODE", TESMAR_DECODE_PROGRAM, 0);
    missions::Sentinel3Request r;
    r.product = productOf(olci);
    r.rgb = olci ? missions::kOlciDefaultRgb : missions::kSlstrDefaultRgb;
    r.coast = coast;
    if (coast) r.station = coastStation();
    return r;
}

void report(benchmark::State& state, const missions::Sentinel3Picture& p) {
    if (p.coastPoints) state.counters["coast_points"] = *p.coastPoints;
}

void Sentinel3Overview(benchmark::State& state, bool olci, bool coast) {
    const auto r = requestOf(olci, coast);
    if (coast && r.station.empty()) {
        state.SkipWithError("no coast.txt: gmt cannot give the shorelines");
        return;
    }
    display::Raster g;
    for (auto _ : state) {
        const auto p = missions::sentinel3Overview(r, g);
        if (!p) {
            state.SkipWithError(p.error().c_str());
            return;
        }
        report(state, *p);
        benchmark::DoNotOptimize(p->picture.rgb.data());
    }
}
BENCHMARK_CAPTURE(Sentinel3Overview, olci, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sentinel3Overview, olci_coast, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sentinel3Overview, slstr, false, false)->Unit(benchmark::kMillisecond);

// Zoom in on the overview, as the viewer does with what the overview left, and as the command
// line does without it (the frame's facts read again).
void Sentinel3FullView(benchmark::State& state, bool olci, bool coast, bool fromOverview) {
    const auto r = requestOf(olci, coast);
    display::Raster g;
    const auto overview = missions::sentinel3Overview(r, g);
    if (!overview) {
        state.SkipWithError(overview.error().c_str());
        return;
    }
    for (auto _ : state) {
        const auto p =
            missions::sentinel3FullView(r, fromOverview ? &overview->source : nullptr, 400, 300, g);
        if (!p) {
            state.SkipWithError(p.error().c_str());
            return;
        }
        report(state, *p);
        benchmark::DoNotOptimize(p->picture.rgb.data());
    }
}
BENCHMARK_CAPTURE(Sentinel3FullView, olci, true, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sentinel3FullView, olci_coast, true, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sentinel3FullView, olci_command_line, true, false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sentinel3FullView, slstr, false, false, true)->Unit(benchmark::kMillisecond);

}  // namespace
