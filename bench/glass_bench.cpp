// The magnifying glass: one click (the enhancement of the 240 x 192 area, three planes, and its
// view four times enlarged) over a full-size raster of varied bytes, at each block size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "viewer/analysis/glass.h"

namespace {

using namespace tesmar;

const display::Raster& variedRaster() {
    static const auto g = [] {
        auto r = std::make_unique<display::Raster>();
        std::uint32_t s = 12345;
        for (int p = 0; p < 3; ++p)
            for (int row = 0; row < display::kRasterRows; ++row)
                for (int col = 0; col < display::kRasterCols; ++col) {
                    s = s * 1664525u + 1013904223u;
                    r->at(p, row, col) = static_cast<std::uint8_t>((row + col) % 180 + (s >> 27));
                }
        return r;
    }();
    return *g;
}

void BM_GlassClick(benchmark::State& state) {
    display::PictureGeometry geometry;
    geometry.width = 1280;
    geometry.height = 1024;
    geometry.lastRow = 1023;
    geometry.lastCol = 1279;
    const analysis::GlassPicture picture{variedRaster(), geometry, 1, true};
    analysis::GlassSettings settings;
    settings.bigger = 4;
    settings.smoother = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto r = analysis::runGlass(picture, 640, 512, settings);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_GlassClick)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
