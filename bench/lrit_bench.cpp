// Segment images of other satellites: a 920 x 740 window at full resolution of each family
// (one read per line's span of pixels), and Himawari's composite of three bands. Goals: a
// window under 150 ms warm, the composite under 400 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "tools/synth/lrit_writer.h"
#include "viewer/missions/lrit_picture.h"

namespace {

using namespace tesmar;

// One image of the family in the temporary folder, written once.
std::filesystem::path segmentOf(const std::string& family, const std::string& channel = "") {
    synth::LritImageRequest r;
    r.family = family;
    r.channel = channel;
    r.content = synth::LritContent::Earth;
    const auto dir = std::filesystem::temp_directory_path() / "station-bench-lrit" / family;
    const auto name = synth::lritSegmentName(r, 1);
    if (!name) std::abort();
    if (!std::filesystem::exists(dir / *name) && !synth::writeLritImage(dir, r)) std::abort();
    return dir / *name;
}

void run(benchmark::State& state, missions::LritRequest request) {
    display::Raster g;
    for (auto _ : state) {
        const auto p = missions::lritDisplay(request, g);
        if (!p) state.SkipWithError(p.error().c_str());
        benchmark::DoNotOptimize(p->picture.rgb.data());
    }
}

void LritWindow(benchmark::State& state, const char* family) {
    missions::LritRequest r;
    r.segment = segmentOf(family);
    run(state, r);
}
BENCHMARK_CAPTURE(LritWindow, goes, "goes")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LritWindow, meteosat7_visible, "meteosat7-visible")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LritWindow, mtsat, "mtsat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LritWindow, himawari, "himawari")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LritWindow, msg_lrit, "msg-lrit")->Unit(benchmark::kMillisecond);

void LritAhiComposite(benchmark::State& state) {
    missions::LritRequest r;
    segmentOf("himawari", "B15");
    segmentOf("himawari", "VIS");
    r.segment = segmentOf("himawari", "B16");
    r.composite = true;
    run(state, r);
}
BENCHMARK(LritAhiComposite)->Unit(benchmark::kMillisecond);

}  // namespace
