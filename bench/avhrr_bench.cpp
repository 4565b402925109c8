// AVHRR passes: one EPS product (1080 records) drawn at full resolution, every record read,
// and the whole polar picture with its stretch and Metop's position. Goal: under 200 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "tools/synth/avhrr_writer.h"
#include "viewer/missions/avhrr_picture.h"

namespace {

using namespace tesmar;

std::vector<std::filesystem::path> epsPass() {
    const auto dir = std::filesystem::temp_directory_path() / "station-bench-avhrr";
    synth::AvhrrPassRequest r;
    r.eps = true;
    r.start = "20261213091800";
    const auto names = synth::avhrrFileNames(r);
    if (!names) std::abort();
    if (!std::filesystem::exists(dir / names->front())) {
        const auto written = synth::writeAvhrrPass(dir, r);
        if (!written) std::abort();
    }
    return {dir / names->front()};
}

void AvhrrEpsFullResolution(benchmark::State& state) {
    missions::AvhrrRequest r;
    r.files = epsPass();
    r.settings.resolution = 5;
    r.station = std::filesystem::temp_directory_path() / "station-bench-avhrr";
    display::Raster g;
    for (auto _ : state) {
        const auto p = missions::avhrrDisplay(r, g);
        if (!p) state.SkipWithError(p.error().c_str());
        benchmark::DoNotOptimize(p->picture.rgb.data());
    }
}
BENCHMARK(AvhrrEpsFullResolution)->Unit(benchmark::kMillisecond);

}  // namespace
