#include "viewer/missions/anaglyph.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tesmar::missions;
using tesmar::display::Raster;
using tesmar::display::WorkPlane;

TEST(Anaglyph, ChannelsThresholdsAndDepths) {
    for (const auto& [entry, channel] : std::vector<std::pair<int, int>>{{4, 4}, {11, 11}, {2, 9}, {12, 9}, {0, 9}})
        EXPECT_EQ(anaglyphChannel(entry), channel) << entry;
    // "adjust height" 0 puts the threshold at the minimum, 5 at the maximum.
    EXPECT_EQ(anaglyphThreshold(100, 600, 0), 100);
    EXPECT_EQ(anaglyphThreshold(100, 600, 5), 600);
    EXPECT_EQ(anaglyphThreshold(100, 603, 1), 200);  // trunc(503 / 5)

    const struct {
        int count, a, b, w;
        double depth;
    } cases[] = {
        {100, 100, 600, 200, 1.0},  // the coldest
        {600, 100, 600, 200, 0.0},  // the warmest
        {600, 100, 600, 600, 0.0},  // threshold at the top: the first curve throughout
        {350, 100, 600, 600, 1 - std::pow(0.5, 2.2)},
        // Threshold at the bottom: every count above it on the second curve.
        {350, 100, 600, 100, 1 - std::pow(0.5, 1 / 2.2)},
        {200, 100, 600, 200, 1 - std::pow(0.2, 2.2)},
        {400, 100, 600, 200, (1 - std::pow(0.5, 1 / 2.2)) * (1 - std::pow(0.2, 2.2))},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(anaglyphDepth(c.count, c.a, c.b, c.w), c.depth, 1e-12) << c.count << " w " << c.w;
}

// One row: the coldest count stays in place in every plane, the warmest has its red moved 50
// columns west, and red moved past the last column is dropped.
TEST(Anaglyph, RedMovesWestWithWarmthAndStopsAtTheWindow) {
    WorkPlane fx;
    const int columns = 60;
    for (int c = 0; c < columns; ++c) fx.put(0, 0, c, 300);
    fx.put(0, 0, 3, 100);   // coldest
    fx.put(0, 0, 5, 900);   // warmest: red to column 55
    fx.put(0, 0, 20, 900);  // warmest: red past column 59, dropped
    fx.put(0, 0, 53, 100);  // stays in place: nothing else lands on column 55
    Raster g;
    const auto planes = anaglyphPlanes(fx, 1, columns, 5, g);
    ASSERT_TRUE(planes.drawn);
    EXPECT_EQ(planes.fxmin, 100);
    EXPECT_EQ(planes.fxmax, 900);
    EXPECT_EQ(g.at(0, 0, 3), 255);
    EXPECT_EQ(g.at(1, 0, 3), 255);
    EXPECT_EQ(g.at(2, 0, 5), 0);
    EXPECT_EQ(g.at(0, 0, 55), 0);  // the warmest's red, 0, lands 50 columns on
    EXPECT_EQ(g.at(0, 0, 70), 1);  // past the window: untouched (the raster starts at 1)
    // Count 300 with the threshold at the top: D = 1 - 0.25^2.2, red 50 (1 - D) columns on.
    const double d = 1 - std::pow(0.25, 2.2);
    const int shift = static_cast<int>(std::trunc(50 * (1 - d)));
    EXPECT_EQ(g.at(1, 0, 0), static_cast<int>(std::trunc(255 * d)));
    EXPECT_EQ(g.at(0, 0, shift), static_cast<int>(std::trunc(255 * d)));

    // Counts that do not vary draw nothing but cleared planes.
    WorkPlane flat;
    for (int c = 0; c < columns; ++c) flat.put(0, 0, c, 300);
    Raster h;
    h.fill(7);
    EXPECT_FALSE(anaglyphPlanes(flat, 1, columns, 1, h).drawn);
    EXPECT_EQ(h.at(0, 0, 10), 0);
    EXPECT_EQ(h.at(2, 0, 59), 0);
}

TEST(Anaglyph, OneCellGapsOfRedAreClosed) {
    const struct {
        std::vector<int> red;
        int first;
        std::vector<int> closed;
    } cases[] = {
        {{50, 0, 30}, 2, {50, 50, 30}},   // the next cell dark: the gap takes the cell before
        {{50, 0, 90}, 2, {50, 70, 90}},   // the next cell bright: the mean of both
        {{40, 0, 30}, 2, {40, 0, 30}},    // the cell before too dark to spread
        {{50, 0, 30}, 3, {50, 0, 30}},    // before the first column
        {{50, 0, 30}, 0, {50, 50, 30}},   // never before column 2, whatever the start
    };
    for (const auto& c : cases) {
        Raster g;
        g.fill(0);
        for (std::size_t i = 0; i < c.red.size(); ++i) g.at(0, 0, static_cast<int>(i)) = static_cast<std::uint8_t>(c.red[i]);
        closeRedGaps(g, 1, static_cast<int>(c.red.size()), c.first);
        for (std::size_t i = 0; i < c.red.size(); ++i) EXPECT_EQ(g.at(0, 0, static_cast<int>(i)), c.closed[i]) << i;
    }
}

}  // namespace
