// Channel scatter: the square of cells near the picture's edges, the four modes (points,
// colours, titles), the statistics of hand-built values, and chart selections.

#include "viewer/analysis/scatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace tesmar;
using namespace tesmar::analysis;

namespace {

// Leaves the four leading fields zero and puts r, g and b in the last three, the fields the tests
// read back as vR, vG and vB.
ScatterSample sample(double r, double g, double b) {
    return {0, 0, 0, 0, r, g, b};
}

// Builds samples in the given order, so a case table can list its values as plain triples.
std::vector<ScatterSample> samples(const std::vector<std::array<double, 3>>& values) {
    std::vector<ScatterSample> out;
    for (const auto& v : values) out.push_back(sample(v[0], v[1], v[2]));
    return out;
}

// Its arguments are ignored, so any mode that takes its colour from the recipe gets the same
// packed value for every sample, and the cases compare that with the Rgb named recipe.
std::uint32_t fakeRecipe(double, double, double) {
    return 0x030201;
}  // red 1, green 2, blue 3

}  // namespace

// Each square is the click plus or minus radius / degra cells, clipped to a 100 x 80 picture.
// Scope 2 with radius 15 gives 15 / 2 = 7, so 50 ± 7 is 43 to 57. Radius 100 is first cut to 80,
// and at scope 4 gives 20, so 50 ± 20 is 30 to 70.
TEST(Scatter, SquareIsClippedToThePictureAndStepsByScope) {
    const struct {
        const char* what;
        int x, y, radius, degra;
        CellSquare expected;
    } cases[] = {
        {"inside", 50, 40, 15, 1, {35, 25, 65, 55}},
        {"against the top-left corner", 3, 0, 15, 1, {0, 0, 18, 15}},
        {"against the bottom-right corner", 99, 78, 15, 1, {84, 63, 99, 79}},
        {"scope 2 halves the cells", 50, 40, 15, 2, {43, 33, 57, 47}},
        {"radius above 80 is 80", 50, 40, 100, 4, {30, 20, 70, 60}},
        {"negative radius is the click alone", 50, 40, -5, 1, {50, 40, 50, 40}},
    };
    // Clipping keeps the last column and row in the picture: 99 + 15 becomes 99 and 78 + 15
    // becomes 79, the height less one.
    for (const auto& c : cases) {
        const auto s = scatterSquare(c.x, c.y, c.radius, c.degra, 100, 80);
        EXPECT_EQ((std::array<int, 4>{s.x0, s.y0, s.x1, s.y1}),
                  (std::array<int, 4>{c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1}))
            << c.what;
    }
}

// With R 280, G 270 and B 255, each point is (horizontal, vertical). Mode 1 gives (G, R) = (270,
// 280), mode 2 gives (G, R - G) = (270, 10), mode 3 gives (B, R - G) = (255, 10), and mode 4 gives
// (G - B, R - G) = (15, 10).
TEST(Scatter, ModesGivePointColourAndTitle) {
    const auto s = sample(280, 270, 255);
    const ScatterChannels ch{9, 10, 7};
    const display::Rgb recipe{1, 2, 3};
    const struct {
        ScatterMode mode;
        ScatterDots dots;
        std::array<double, 2> point;
        display::Rgb colour;
        const char* title;
    } cases[] = {
        {ScatterMode::RedVsGreen,
         ScatterDots::Dust,
         {270, 280},
         {0, 128, 0},
         "9 (vertical) vs (horizontal) 10"},
        {ScatterMode::RedGreenVsGreen,
         ScatterDots::Plain,
         {270, 10},
         {255, 0, 0},
         "9-10 (vertical) vs (horizontal) 10"},
        {ScatterMode::RedGreenVsBlue,
         ScatterDots::Plain,
         {255, 10},
         {0, 0, 255},
         "9-10 (vertical) vs (horizontal) 7"},
        {ScatterMode::RedGreenVsBlue,
         ScatterDots::Natural,
         {255, 10},
         recipe,
         "9-10 (vertical) vs (horizontal) 7"},
        {ScatterMode::RedGreenVsGreenBlue,
         ScatterDots::Plain,
         {15, 10},
         {128, 0, 0},
         "9-10 (vertical) vs (horizontal) 10-7"},
        {ScatterMode::RedGreenVsGreenBlue,
         ScatterDots::Dust,
         {15, 10},
         recipe,
         "9-10 (vertical) vs (horizontal) 10-7"},
    };
    // The enum's integer value must map back to the same mode through scatterModeOf, so 1 to 4 are
    // the valid entries.
    for (const auto& c : cases) {
        const int m = static_cast<int>(c.mode);
        EXPECT_EQ(scatterModeOf(m), c.mode);
        EXPECT_EQ(scatterPoint(c.mode, s), c.point) << m;
        EXPECT_EQ(scatterColour(c.mode, c.dots, fakeRecipe, s), c.colour) << m;
        EXPECT_EQ(scatterTitle(c.mode, ch), c.title);
    }
    // Both neighbours of the valid range, 0 and 5, give no mode.
    EXPECT_FALSE(scatterModeOf(0));
    EXPECT_FALSE(scatterModeOf(5));
}

// The last argument is the colour carried from the previous scatter. The cases show that only
// modes 1 and 2 use it, and that in mode 3 the result is the same as with no kept colour.
TEST(Scatter, DoNotClearGivesModesOneAndTwoTheScattersOwnColour) {
    const auto s = sample(280, 270, 255);
    const struct {
        ScatterMode mode;
        std::uint32_t kept;
        display::Rgb colour;
    } cases[] = {
        {ScatterMode::RedVsGreen, 0x000000, {0, 128, 0}},
        {ScatterMode::RedVsGreen, 0x102030, {0x30, 0xA0, 0x10}},
        {ScatterMode::RedGreenVsGreen, 0x102030, {0x2F, 0x21, 0x10}},
        {ScatterMode::RedGreenVsGreen, 0xFFFFFF, {0xFE, 0, 0}},  // kept to 24 bits
        {ScatterMode::RedGreenVsBlue, 0x102030, {0, 0, 255}},    // modes 3, 4 unchanged
    };
    for (const auto& c : cases)
        EXPECT_EQ(scatterColour(c.mode, ScatterDots::Plain, nullptr, s, c.kept), c.colour)
            << static_cast<int>(c.mode) << " " << c.kept;
    // The colour advances with every scatter and stays within 24 bits.
    EXPECT_EQ(nextKeptColour(0), 13541712U);
    // 2 × 13541712 = 27083424, which is over 2^24 = 16777216, so the next colour is the doubled
    // value less 2^24, that is 10306208.
    EXPECT_EQ(nextKeptColour(13541712U), 2 * 13541712U - 16777216U);
}

// Every one of the three entries must lie in 1 to 11: 0, 12 and -1 are each refused wherever they
// appear.
TEST(Scatter, ChannelEntriesOutsideVisIrAreRefused) {
    EXPECT_TRUE(scatterChannels(9, 10, 7));
    EXPECT_TRUE(scatterChannels(1, 11, 3));
    for (const auto& [r, g, b] :
         std::vector<std::array<int, 3>>{{0, 9, 7}, {9, 12, 7}, {9, 10, -1}})
        EXPECT_FALSE(scatterChannels(r, g, b)) << r << " " << g << " " << b;
}

// In the first case R (1, 3, 2, 4) and G (1 to 4) both have mean 2.5 and variance 5 / 4 = 1.25.
// Their deviations multiply to 2.25 - 0.25 - 0.25 + 2.25 = 4, and 4 / 4 = 1, so r = 1 / 1.25 =
// 0.8.
TEST(Scatter, StatisticsOfHandBuiltValues) {
    const double nan = std::nan("");
    const struct {
        const char* what;
        std::vector<std::array<double, 3>> values;
        int n;
        std::array<double, 3> mean, sd;
        double rRG, rRB, rGB;  // NaN: none
    } cases[] = {
        // G 1..4, R shuffled: covariance 1, variances 1.25 each. B = 10 - 2G: exactly opposed.
        {"known correlation",
         {{1, 1, 8}, {3, 2, 6}, {2, 3, 4}, {4, 4, 2}},
         4,
         {2.5, 2.5, 5},
         {std::sqrt(1.25), std::sqrt(1.25), 2 * std::sqrt(1.25)},
         0.8,
         -0.8,
         -1},
        // A constant channel (whose mean is rounded) has no spread to divide by.
        {"constant blue",
         {{280.1, 270.3, 250.7}, {281.3, 271.9, 250.7}, {279.4, 268.8, 250.7}},
         3,
         {280.26666666666665, 270.33333333333331, 250.7},
         {0.7845734864, 1.2657891697, 0},
         nan,
         nan,
         nan},
        {"no samples", {}, 0, {0, 0, 0}, {0, 0, 0}, nan, nan, nan},
    };
    for (const auto& c : cases) {
        const auto st = scatterStatistics(samples(c.values));
        EXPECT_EQ(st.n, c.n) << c.what;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(st.mean[k], c.mean[k], 1e-9) << c.what;
            EXPECT_NEAR(st.sd[k], c.sd[k], 1e-7) << c.what;
        }
        const std::optional<double> got[] = {st.rRG, st.rRB, st.rGB};
        const double want[] = {c.rRG, c.rRB, c.rGB};
        for (std::size_t k = 0; k < 3; ++k) {
            // A NaN in the table stands for an empty optional, so this checks that a coefficient
            // exists exactly when one is expected.
            ASSERT_EQ(got[k].has_value(), !std::isnan(want[k])) << c.what << " " << k;
            if (got[k]) {
                EXPECT_NEAR(*got[k], want[k], 1e-12) << c.what << " " << k;
            }
        }
    }
}

// The four points are (280, 10), (280, 20), (270, 15) and (260, 15). Bounds of 265 to 285 across
// and 5 to 25 up take the first three, while 260 falls outside. With 10 to 20 up, the values 10
// and 20 sit on the edges and are left out.
TEST(Scatter, SelectionIsStrictAndTakesCornersEitherWay) {
    // Mode 2: (vG, vR - vG).
    const auto all = samples({{290, 280, 1}, {300, 280, 1}, {285, 270, 1}, {275, 260, 1}});
    const struct {
        ScatterSelection selection;
        std::size_t count;
    } cases[] = {
        {{265, 285, 5, 25}, 3},   // 280,10  280,20  270,15
        {{285, 265, 25, 5}, 3},   // the same, drawn the other way round
        {{265, 285, 10, 20}, 1},  // the edges themselves are outside
        {{0, 1, 0, 1}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scatterSelected(all, ScatterMode::RedGreenVsGreen, c.selection).size(), c.count)
            << c.selection.x1 << " " << c.selection.y1;
}

// Red holds 10x + y and green 7. Blue is 9 everywhere except the single pixel at (1, 1).
TEST(Scatter, RasterScatterTakesTheShownBytesAroundTheClick) {
    auto g = std::make_unique<display::Raster>();
    DataWindow w;
    w.degra = 1;
    w.fil = 0, w.lal = 6, w.fic = 0, w.lac = 8;  // an 8 x 6 picture, stored bottom-up
    const auto geo = display::PictureGeometry::visIr(w);
    for (int y = 0; y < geo.height; ++y)
        for (int x = 0; x < geo.width; ++x) {
            // Bytes are written through rasterRow and rasterCol, so the scatter must read through
            // the same mapping to find 10x + y at picture position (x, y).
            const int row = geo.rasterRow(y), col = geo.rasterCol(x);
            g->at(0, row, col) = static_cast<std::uint8_t>(10 * x + y);
            g->at(1, row, col) = 7;
            g->at(2, row, col) = x == 1 && y == 1 ? 0 : 9;  // one pixel does not count
        }
    const auto s = rasterScatterSamples(*g, geo, 1, 1, 2);
    // Columns 0 to 3 and rows 0 to 3 around (1, 1), clipped at the corner, less (1, 1) and
    // the column-0 row-0 pixel whose red byte is 0.
    ASSERT_EQ(s.size(), 14U);
    // The first sample is (1, 0), not (0, 0), because the pixel at the origin has red 0. This also
    // shows that samples run across each row before moving to the next.
    EXPECT_EQ((std::array<double, 5>{double(s[0].x), double(s[0].y), s[0].vR, s[0].vG, s[0].vB}),
              (std::array<double, 5>{1, 0, 10, 7, 9}));
    for (const auto& p : s) {
        EXPECT_EQ(p.vR, 10 * p.x + p.y);
        EXPECT_FALSE(p.x == 1 && p.y == 1);
    }
    // Radius 0 at the far corner (7, 5) keeps only the clicked pixel, and its bytes are all
    // non-zero.
    EXPECT_EQ(rasterScatterSamples(*g, geo, 7, 5, 0).size(), 1U);  // the click alone
}
