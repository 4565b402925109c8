// Contour tracing: 16 levels over the whole 181 x 361 grid, the walk alone and with every
// crossing placed on a full-disk picture and turned into marks.

#include <benchmark/benchmark.h>

#include <cmath>

#include "tests/support/scene_facts.h"
#include "viewer/display/picture_geometry.h"
#include "viewer/formats/contour_drawing.h"
#include "viewer/formats/contour_grid.h"
#include "viewer/formats/contour_tracer.h"

namespace {

using namespace tesmar;

// A global field of highs and lows, drawn lined between its extremes.
formats::ContourGrid globalField() {
    // The field holds one node per whole degree, 181 × 361 = 65,341 values, with latitude in the
    // outer loop and longitude in the inner loop.
    formats::DegreeField f;
    f.box = {-90, 90, -180, 180};
    for (int lat = -90; lat <= 90; ++lat)
        for (int lon = -180; lon <= 180; ++lon)
            f.nodes.push_back(280 + 25 * std::cos(lat * 0.0349) +
                              8 * std::sin(lat / 9.0) * std::cos(lon / 11.0));
    // The two bounds are the formula's limits, 280 − 25 − 8 = 247 and 280 + 25 + 8 = 313, so every
    // node falls between them.
    return formats::linedGrid(f, 247, 313);
}

void ContourSixteenLevels(benchmark::State& state) {
    const auto grid = globalField();
    formats::ContourRequest r;
    r.nlin = 16;
    std::size_t points = 0;
    for (auto _ : state) {
        // With an empty picture and an empty label drawer, only the tracing walk is timed.
        const auto set = formats::body_gr(grid, r, {}, {});
        // points is reset every iteration so the counter gives one run's total, not a sum over all
        // iterations.
        points = 0;
        for (const auto& level : set.levels)
            for (const auto& c : level.contours) points += c.points.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(ContourSixteenLevels)->Unit(benchmark::kMillisecond);

void ContourSixteenLevelsOnPicture(benchmark::State& state) {
    const auto grid = globalField();
    const auto scene = testing_support::standardFullDiskScene();
    const auto window = testing_support::makeWindow(1, 3713, 1, 3713, 3);
    const display::OverlayContext ctx{scene, window, display::PictureGeometry::visIr(window), false, {}};
    // The picture placement is built once from the full-disk context, outside the timed loop.
    const auto picture = formats::contourPicture(ctx);
    formats::ContourRequest r;
    r.nlin = 16;
    r.sparse = 3;
    std::size_t marks = 0;
    for (auto _ : state) {
        const auto set = formats::body_gr(grid, r, picture, formats::seededLabelDraw(1));
        // The draw list turns the traced levels into marks, and its size is the reported count.
        marks = formats::contourDrawList(set, {}).size();
        benchmark::DoNotOptimize(marks);
    }
    state.counters["marks"] = static_cast<double>(marks);
}
BENCHMARK(ContourSixteenLevelsOnPicture)->Unit(benchmark::kMillisecond);

}  // namespace
