// A full instability product: 769,999 observations (as many as the window holds) in compressed
// messages of 64,000, read from the file's bytes and drawn over a full-disk picture as dots and
// as isolines.

#include <benchmark/benchmark.h>

#include <cmath>

#include "tools/synth/bufr_writer.h"
#include "tests/support/scene_facts.h"
#include "viewer/display/picture_geometry.h"
#include "viewer/formats/bufr_drawing.h"
#include "viewer/formats/bufr_products.h"

namespace {

using namespace tesmar;
using namespace bufr_synth;

// The 769,999 observations split into twelve full messages of 64,000 and a last one of 1,999
// (769,999 − 768,000), so the file holds 13 messages.
constexpr int kObservations = 769'999, kPerMessage = 64'000;

// Observations every eighth of a degree over 60 S .. 60 N, 60 W .. 60 E, precipitable water
// (element 21) varying smoothly from 0 to 70 mm.
const Bytes& productFile() {
    // The byte buffer is built once, on the first call, and shared by every benchmark after that.
    static const Bytes file = [] {
        Bytes all;
        constexpr int kRow = 961;  // points along a parallel
        for (int first = 0; first < kObservations; first += kPerMessage) {
            const int n = std::min(kPerMessage, kObservations - first);
            ElementValues v;
            for (int k = first; k < first + n; ++k) {
                // The column is k % kRow and the row is k / kRow, each an eighth of a degree. For
                // example, k = 961 gives lon −60 and lat −59.875.
                const double lon = -60 + (k % kRow) / 8.0, lat = -60 + (k / kRow) / 8.0;
                v[14].push_back(codedLatitude(lat));
                v[15].push_back(codedLongitude(lon));
                // The value 35 + 35·sin·cos stays between 0 and 70, and the cast truncates it to a
                // whole number.
                v[21].push_back(static_cast<std::uint64_t>(35 + 35 * std::sin(lat / 9.0) *
                                                                    std::cos(lon / 13.0)));
            }
            // Each message carries n subsets, compressed with the GII element widths.
            const auto m = message(
                {.subsets = n, .F = 3, .X = 1, .Y = 71, .data = compressedData(kGiiWidths, v, n)});
            // The messages are appended one after another into a single byte stream.
            all.insert(all.end(), m.begin(), m.end());
        }
        return all;
    }();
    return file;
}

formats::ProductReading reading() {
    return formats::readBufrProduct(productFile(), formats::BufrProduct::Gii, {}, false);
}

void BufrInstabilityRead(benchmark::State& state) {
    // This call builds the static file before timing starts, so the first iteration does not
    // include the synthesis.
    productFile();
    std::int64_t kept = 0;
    for (auto _ : state) {
        // Only the last iteration's kept count is reported in the counter.
        kept = reading().kept;
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BufrInstabilityRead)->Unit(benchmark::kMillisecond);

void drawn(benchmark::State& state, formats::BufrDisplay type) {
    // The product is read once, outside the loop, so only drawing is timed.
    const auto r = reading();
    const auto scene = testing_support::standardFullDiskScene();
    const auto window = testing_support::makeWindow(1, 3713, 1, 3713, 3);
    const display::OverlayContext ctx{
        scene, window, display::PictureGeometry::visIr(window), false, {}};
    auto s = formats::defaultBufrSettings(formats::BufrProduct::Gii);
    s.type = type;
    std::size_t marks = 0;
    for (auto _ : state) {
        // line is passed as a variable and reset to 0 every iteration, so each draw starts from
        // the same value.
        int line = 0;
        const auto d =
            formats::drawBufrProduct(r, s, "gii.bufr", ctx, line, formats::seededLabelDraw(1));
        marks = d.marks.size();
        benchmark::DoNotOptimize(marks);
    }
    state.counters["marks"] = static_cast<double>(marks);
}

void BufrInstabilityDots(benchmark::State& state) {
    drawn(state, formats::BufrDisplay::Dots);
}
BENCHMARK(BufrInstabilityDots)->Unit(benchmark::kMillisecond);

void BufrInstabilityIsolines(benchmark::State& state) {
    drawn(state, formats::BufrDisplay::Isolines);
}
BENCHMARK(BufrInstabilityIsolines)->Unit(benchmark::kMillisecond);

}  // namespace
