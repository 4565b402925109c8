// The cloud-top analysis of one file: the search of channel 9 over the data window of the
// smallest display at scope 1 (920 x 740 stored pixels) and over the whole disk, then the
// three 61 x 61 windows. The file's pages stay cached between iterations, as they would after
// the first look at a slot.

#include <benchmark/benchmark.h>

#include "bench/full_disk.h"
#include "viewer/analysis/cloud_reading.h"

namespace {

using namespace tesmar;

void run(benchmark::State& state, const analysis::LimitsOf& limits) {
    const auto& path = bench::fullDiskPath();
    for (auto _ : state) {
        auto file = analysis::analyseCloudFile(path, limits, false);
        if (!file) state.SkipWithError(file.error().c_str());
        benchmark::DoNotOptimize(file);
    }
    state.SetItemsProcessed(state.iterations());  // files
}

void CloudTopsOfTheDataWindow(benchmark::State& state) {
    run(state, [](const NativeScene& s) {
        WindowRequest r;  // the viewer's start-up centre, 7 E 41 N
        r.scopeSlider = 5;
        r.gsize = 920;
        r.gsizev = 740;
        r.ncha = 9;
        return analysis::limitsOfWindow(leedatos(s, nav::Context{s.p95}, r), s);
    });
}
BENCHMARK(CloudTopsOfTheDataWindow)->Unit(benchmark::kMillisecond);

void CloudTopsOfTheFullDisk(benchmark::State& state) {
    run(state, [](const NativeScene& s) { return analysis::storedArea(s); });
}
BENCHMARK(CloudTopsOfTheFullDisk)->Unit(benchmark::kMillisecond);

}  // namespace
