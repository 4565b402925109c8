// The click scatterogram: the neighbourhood clipped to the picture, the composite's byte
// triples, and the histogram's entropy and instability.

#include "viewer/analysis/scatterogram.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tesmar;
using namespace tesmar::analysis;

namespace {

// A 100 x 80 picture drawn in screen order; red holds x + y, green 7, blue x.
display::PictureGeometry geometry() {
    display::PictureGeometry g;
    g.width = 100;
    g.height = 80;
    g.screenOrder = true;
    return g;
}

display::Raster raster() {
    display::Raster r;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            r.at(0, y, x) = static_cast<std::uint8_t>(x + y);
            r.at(1, y, x) = 7;
            r.at(2, y, x) = static_cast<std::uint8_t>(x);
        }
    return r;
}

}  // namespace

TEST(Scatterogram, NeighbourhoodClippedToThePicture) {
    const auto g = geometry();
    const auto r = raster();
    const struct {
        int x, y, n;
    } cases[] = {{50, 40, 21 * 21}, {0, 0, 11 * 11}, {99, 79, 11 * 11}, {5, 40, 16 * 21}};
    for (const auto& c : cases) {
        EXPECT_EQ(scatterogramAt(r, g, c.x, c.y, false).n, c.n) << c.x << " " << c.y;
        EXPECT_EQ(scatterogramAt(r, g, c.x, c.y, true).pixels.size(), static_cast<std::size_t>(c.n));
    }
    const auto composite = scatterogramAt(r, g, 50, 40, true);
    // The first pixel is the neighbourhood's upper-left one.
    EXPECT_EQ(composite.pixels.front(), (std::array<std::uint8_t, 3>{70, 7, 40}));
}

TEST(Scatterogram, EntropyAndInstabilityOfTheHistogram) {
    const auto s = scatterogramAt(raster(), geometry(), 50, 40, false);
    int total = 0;
    double e = 0;
    for (const int count : s.histogram) {
        total += count;
        if (count) e -= count / 442.0 * std::log(count / 442.0);
    }
    EXPECT_EQ(total, 441);
    EXPECT_NEAR(s.entropy, e, 1e-12);
    EXPECT_NEAR(s.instability, std::clamp((e - 3) * 80, 0.0, 99.0), 1e-12);

    std::array<int, 256> one{};
    one[9] = 441;  // a plain area: no instability
    const struct {
        double entropy, instability;
    } limits[] = {{histogramEntropy(one, 441), 0}, {3.5, 40}, {5.0, 99}};
    for (const auto& c : limits) EXPECT_DOUBLE_EQ(instabilityOf(c.entropy), c.instability);
    EXPECT_EQ(s.text, "instability= " + std::to_string(static_cast<int>(std::lround(s.instability))) + "%");
}
