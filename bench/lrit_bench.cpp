// Segment images of other satellites: a 920 x 740 window at full resolution of each family
// (one read per line's span of pixels), Himawari's composite of three bands, and the
// two-satellite anaglyphs over a full-resolution window. Goals: a window under 150 ms warm,
// the composite under 400 ms, an anaglyph of two satellites under 300 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "tools/synth/lrit_writer.h"
#include "tools/synth/native_writer.h"
#include "viewer/missions/lrit_picture.h"
#include "viewer/missions/two_satellite_anaglyph.h"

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

// MSG of 30 minutes before (a full disk) and Meteosat-7 of 15 minutes before, around 30 E 10 N.
void TwoSatelliteAnaglyph(benchmark::State& state, bool visible) {
    const auto dir = std::filesystem::temp_directory_path() / "station-bench-lrit" / "two-satellites";
    const auto msg = dir / "201912112345.nat";
    synth::SyntheticScene scene;
    scene.time = "201912112345";
    if (!std::filesystem::exists(msg) && (std::filesystem::create_directories(dir), !synth::writeNative(scene, msg)))
        std::abort();
    synth::LritImageRequest m7;
    m7.family = visible ? "meteosat7-visible" : "meteosat7-infrared";
    m7.slot = "201912120000";
    m7.content = synth::LritContent::Earth;
    const auto folder = dir / "201912120000_5";
    if (!std::filesystem::exists(folder / *synth::lritSegmentName(m7, 1)) && !synth::writeLritImage(folder, m7))
        std::abort();
    missions::TwoSatelliteRequest r;
    r.visible = visible;
    r.channel = visible ? 2 : 9;
    r.source = *readNativeHeader(msg);
    WindowRequest w;
    w.fi = 30, w.la = 10, w.ncha = r.channel;
    r.window = leedatos(r.source, {}, w);
    r.sol = r.source.sol, r.eac = r.source.eac;
    r.meteosat7Dir = folder;
    r.t15 = m7.slot;
    display::Raster g;
    for (auto _ : state) {
        const auto out = missions::drawTwoSatelliteAnaglyph(r, g);
        if (!out.drawn) state.SkipWithError(out.error.c_str());
        benchmark::DoNotOptimize(g.row(0, 0));
    }
}
BENCHMARK_CAPTURE(TwoSatelliteAnaglyph, visible, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TwoSatelliteAnaglyph, infrared, false)->Unit(benchmark::kMillisecond);

}  // namespace
