// The scatter's 3-D view: standardising the square's values and seeing them from an azimuth
// and an elevation.

#include "viewer/analysis/scatter_space.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tesmar::analysis;

namespace {
ScatterSample sample(double r, double g, double b) {
    return {0, 0, 0, 0, r, g, b};
}
}  // namespace

TEST(ScatterSpace, ProjectionTurnsByAzimuthThenTiltsByElevation) {
    const struct {
        const char* what;
        SpacePoint p;
        double a, b;
        Projected expected;
    } cases[] = {
        {"red axis head-on", {1, 0, 0}, 0, 0, {0, 0, 1}},
        {"green axis across", {0, 1, 0}, 0, 0, {1, 0, 0}},
        {"blue axis up", {0, 0, 1}, 0, 0, {0, 1, 0}},
        {"azimuth 90 turns red across", {1, 0, 0}, 90, 0, {1, 0, 0}},
        {"azimuth 90 turns green away", {0, 1, 0}, 90, 0, {0, 0, -1}},
        {"elevation 90 looks down on blue", {0, 0, 1}, 0, 90, {0, 0, 1}},
        {"elevation 90 puts red below", {1, 0, 0}, 0, 90, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        const auto q = project(c.p, c.a, c.b);
        EXPECT_NEAR(q.h, c.expected.h, 1e-12) << c.what;
        EXPECT_NEAR(q.v, c.expected.v, 1e-12) << c.what;
        EXPECT_NEAR(q.depth, c.expected.depth, 1e-12) << c.what;
    }
    // Any view is a rotation: lengths are kept, whatever the sliders say.
    const SpacePoint p{0.3, -1.2, 2.5};
    for (int a = -18; a <= 18; a += 6)
        for (int b = 0; b <= 18; b += 6) {
            const auto q = project(p, 5.0 * a, 5.0 * b);
            EXPECT_NEAR(q.h * q.h + q.v * q.v + q.depth * q.depth, 0.09 + 1.44 + 6.25, 1e-12);
        }
    // A point on the screen's plane counts as behind it (drawn black).
    EXPECT_TRUE(project({0, 1, 0}, 90, 0).behind());
    EXPECT_TRUE((Projected{0, 0, 0}).behind());
    EXPECT_FALSE(project({1, 0, 0}, 0, 0).behind());
}

TEST(ScatterSpace, FrameHasTheAxesFromTheOriginAndSixCubeEdges) {
    const auto f = spaceFrame(5.0 * kSpaceDefaultAzimuth, 5.0 * kSpaceDefaultElevation);
    const SpacePoint heads[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(f.axes[k].from.h, 0);
        const auto head = project(heads[k], -15, 20);
        EXPECT_DOUBLE_EQ(f.axes[k].to.h, head.h);
        EXPECT_DOUBLE_EQ(f.axes[k].to.v, head.v);
    }
    // Every edge is one unit long and joins two corners of the cube.
    for (const auto& e : f.edges) {
        const double dh = e.to.h - e.from.h, dv = e.to.v - e.from.v, dd = e.to.depth - e.from.depth;
        EXPECT_NEAR(dh * dh + dv * dv + dd * dd, 1, 1e-12);
    }
}

TEST(ScatterSpace, StandardisedValuesHaveNoMeanAndUnitSpread) {
    const std::vector<ScatterSample> s = {sample(280, 10, 5), sample(290, 30, 6),
                                          sample(300, 20, 10), sample(270, 40, 3)};
    const auto stats = scatterStatistics(s);
    const auto p = standardised(s, stats);
    ASSERT_EQ(p.size(), s.size());
    double sum[3] = {}, squares[3] = {};
    for (const auto& q : p) {
        const double v[3] = {q.x, q.y, q.z};
        for (int k = 0; k < 3; ++k) sum[k] += v[k], squares[k] += v[k] * v[k];
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(sum[k], 0, 1e-9);
        EXPECT_NEAR(squares[k] / 4, 1, 1e-9);  // spreads are moments divided by n
    }
    // No view without samples or with a constant channel.
    EXPECT_TRUE(standardised({}, scatterStatistics({})).empty());
    const std::vector<ScatterSample> flat = {sample(280, 10, 5), sample(290, 10, 6)};
    EXPECT_TRUE(standardised(flat, scatterStatistics(flat)).empty());
}
