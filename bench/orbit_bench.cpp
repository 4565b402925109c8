// The orbit view's default run: 8 scans over a coast of about 8200 points (the size of a
// world coast thinned to one point in 20), each scan saved as a bitmap, then the world map's
// classes and love.txt.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "viewer/analysis/orbit_files.h"
#include "viewer/analysis/orbit_map.h"

namespace {

namespace fs = std::filesystem;
using namespace tesmar::analysis;

// Polylines wandering over the globe, a point every few hundredths of a degree, one line in 20
// kept as the kit keeps them.
std::string syntheticCoast() {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> step(-60, 60);
    std::string text = ">0\n";
    int lon = 0, lat = 0;
    for (int n = 0; n < 164000; ++n) {
        if (n % 400 == 0) {
            text += ">\n";
            lon = static_cast<int>(random() % 36000) - 18000;
            lat = static_cast<int>(random() % 16000) - 8000;
        }
        lon = (lon + step(random) + 54000) % 36000 - 18000;
        lat = std::clamp(lat + step(random), -8900, 8900);
        text += std::to_string(lon) + " " + std::to_string(lat) + "\n";
    }
    return reduceCoastText(text);
}

void OrbitDefaultRun(benchmark::State& state) {
    const auto station = fs::temp_directory_path() / "station-bench-orbit";
    fs::create_directories(station);
    const auto coast = parseOrbitCoast(syntheticCoast());
    const auto settings = checkOrbitFields(OrbitFields{});
    const auto folder = orbitScanFolder(station);
    if (!settings || !folder) {
        state.SkipWithError("the default fields or the folder were refused");
        return;
    }
    for (auto _ : state) {
        std::mt19937_64 engine(1);
        const auto run = runOrbitView(
            *settings, coast.points, [&] { return engine(); },
            [&](const OrbitScan& scan) -> station::Result<bool> {
                const auto written = writeOrbitScan(*folder, scan, {});
                if (!written) return station::Result<bool>::failure(written.error());
                return true;
            });
        if (!run) {
            state.SkipWithError(run.error().c_str());
            break;
        }
        const auto map = mapaMundi(*run, coast.points, false);
        benchmark::DoNotOptimize(writeLoveText(station, map.loveText));
    }
    state.counters["points"] = static_cast<double>(coast.points.size());
    fs::remove_all(station);
}
BENCHMARK(OrbitDefaultRun)->Unit(benchmark::kMillisecond);

}  // namespace
