// Graphic import: one 1280 x 1024 JPEG decoded and put into the raster (the import of the
// desktop, without writing anything), and group enhance over ten such pictures, each read,
// imported, enhanced and saved as JPEG of quality 98; the time per picture is reported.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "viewer/compose/graphic_import.h"
#include "viewer/compose/import_group.h"
#include "viewer/display/picture_files.h"
#include "viewer/display/picture_reading.h"

namespace {

namespace fs = std::filesystem;
using namespace tesmar;

constexpr int kGroupPictures = 10;

// A picture with smooth fields and noise, so the JPEG is neither trivial nor pure noise.
display::Image24 variedPicture(std::uint32_t seed) {
    display::Image24 image(1280, 1024);
    std::uint32_t s = seed;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int p = 0; p < 3; ++p) {
                s = s * 1664525u + 1013904223u;
                image.pixel(x, y)[p] =
                    static_cast<std::uint8_t>((x / 3 + y / 2 + 60 * p) % 200 + (s >> 27));
            }
    return image;
}

// A station whose images/ holds the group's JPEG pictures, written once and removed at exit.
const fs::path& benchStation() {
    static const fs::path dir = [] {
        const auto d =
            fs::temp_directory_path() / ("station-import-bench-" + std::to_string(::getpid()));
        fs::create_directories(d / "images");
        for (int i = 0; i < kGroupPictures; ++i)
            display::writeJpeg(variedPicture(1000u + static_cast<std::uint32_t>(i)),
                               d / "images" / ("picture" + std::to_string(i) + ".jpg"), 90);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(
                fs::temp_directory_path() / ("station-import-bench-" + std::to_string(::getpid())),
                ec);
        });
        return d;
    }();
    return dir;
}

void BM_ImportJpeg1280x1024(benchmark::State& state) {
    const auto file = benchStation() / "images" / "picture0.jpg";
    auto g = std::make_unique<display::Raster>();
    for (auto _ : state) {
        const auto read = display::readPicture(file);
        if (!read) {
            state.SkipWithError(read.error().c_str());
            break;
        }
        const auto geo = compose::importPicture(read->image, *g);
        benchmark::DoNotOptimize(geo);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ImportJpeg1280x1024)->Unit(benchmark::kMillisecond);

void BM_GroupEnhance(benchmark::State& state) {
    const auto& station = benchStation();
    const auto sources =
        compose::groupSources(station / "images", compose::GroupSources::JpegThenBmp);
    if (!sources) {
        state.SkipWithError(sources.error().c_str());
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = compose::runGroup(*sources, station / "images_p",
                                               compose::enhanceWork(compose::FineContrast{}));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (outcome.written.size() != sources->size()) {
            state.SkipWithError("a picture of the group failed");
            break;
        }
    }
    // Per picture: the goal is 100 pictures in 6 s, 60 ms each.
    const auto pictures =
        static_cast<double>(sources->size()) * static_cast<double>(state.iterations());
    if (pictures > 0) state.counters["ms_per_picture"] = 1000 * seconds / pictures;
}
BENCHMARK(BM_GroupEnhance)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
