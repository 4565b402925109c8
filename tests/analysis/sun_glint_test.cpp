#include "viewer/analysis/sun_glint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "viewer/analysis/sun_track_map.h"

namespace {

using namespace tesmar::analysis;
constexpr double kRad = std::numbers::pi / 180;

struct Vec {
    double x, y, z;
};
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec unit(Vec a) {
    const double l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}
Vec surface(double lonDeg, double latDeg) {
    return {std::cos(latDeg * kRad) * std::cos(lonDeg * kRad), std::cos(latDeg * kRad) * std::sin(lonDeg * kRad),
            std::sin(latDeg * kRad)};
}

TEST(SunGlint, DayNumbersAndAnglesOfHandComputedDates) {
    const struct {
        const char* bsc;
        double salong;
        int n;
        double satellite;
    } cases[] = {
        {"202103211200", 0.0, 81, 0.0},      // 30 x 2 + 21
        {"202112311215", 9.5, 361, 9.5},     // every month counts 30 days
        {"202106211200", 350.0, 171, -10.0}, // brought below 180 by a whole turn
        {"202106211200", -170.0, 171, -170.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bsc);
        const auto g = sunGlint(c.bsc, c.salong);
        ASSERT_TRUE(g) << g.error();
        EXPECT_EQ(g->n, c.n);
        EXPECT_DOUBLE_EQ(g->ju, 0.017202423838958484 * c.n);
        EXPECT_DOUBLE_EQ(g->salong, c.satellite);
        // The sub-solar point: 15 degrees of longitude an hour from noon, less the equation of time.
        EXPECT_NEAR(g->subsolar.lon, -15.0 * (std::stoi(std::string(c.bsc + 8, 2)) +
                                              (std::stoi(std::string(c.bsc + 10, 2)) + g->zzl + 7) / 60 - 12),
                    1e-9);
        EXPECT_NEAR(g->fis, g->hs - c.satellite * kRad, 1e-12);
        EXPECT_LE(std::fabs(g->las), 0.4061381169390805);
    }
    // Noon near the March equinox: the sun stands near the equator and the Greenwich meridian.
    const auto march = sunGlint("202103211200", 0.0);
    EXPECT_NEAR(march->subsolar.lat, 0.0, 2.0);
    EXPECT_NEAR(march->subsolar.lon, 0.0, 3.0);
}

TEST(SunGlint, TheGlintSeesTheSunAndTheSatelliteAtOneAngle) {
    // Away from the equinoxes, where the walk north has room to find the change of sign.
    for (const char* bsc : {"202106210900", "202106211400", "202112210800", "202112211500"}) {
        SCOPED_TRACE(bsc);
        const auto g = sunGlint(bsc, 0.0);
        ASSERT_TRUE(g && g->possible);
        ASSERT_TRUE(g->signChange);
        const Vec n = surface(g->glint.lon, g->glint.lat);
        const Vec sun = surface(g->subsolar.lon, g->subsolar.lat);
        const double k = 42164.0 / 6378;
        const Vec toSatellite = unit({k - n.x, -n.y, -n.z});
        // Within what one 0.005 rad step of the walk changes.
        EXPECT_NEAR(std::acos(dot(n, sun)), std::acos(dot(n, toSatellite)), 0.03);
        // Between the sub-solar and the sub-satellite points.
        EXPECT_GT(g->glint.lon * g->subsolar.lon, 0.0);
        EXPECT_LT(std::fabs(g->glint.lon), std::fabs(g->subsolar.lon));
    }
}

TEST(SunGlint, RefusedTimesAndImpossibleGeometry) {
    for (const char* bsc : {"2021062112", "202113211200", "202106211260", "20210621x200"})
        EXPECT_FALSE(sunGlint(bsc, 0.0)) << bsc;
    EXPECT_FALSE(sunGlint("202106211200", std::nan("")));
    // The sun over the satellite's meridian: the sign of a zero difference is +1, not a NaN.
    const double noon = sunGlint("202103211200", 0.0)->hs / kRad;
    const auto over = sunGlint("202103211200", noon);
    ASSERT_TRUE(over);
    EXPECT_NEAR(over->fis, 0.0, 1e-15);
    EXPECT_TRUE(over->possible);
    EXPECT_TRUE(std::isfinite(over->glint.lon) && std::isfinite(over->glint.lat));
}

TEST(SunTrack, PointsMeetTheReflectionConditionAndAreReproducible) {
    const auto track = sunTrack({172, -4.3}, 7);
    ASSERT_GT(track.points.size(), 30u);
    EXPECT_EQ(track.points.size() + track.missing.size(), 96u);
    const double k = 42164.0 / 6378.1;
    const double delta = -0.40910517666747087 * std::cos(2 * std::numbers::pi * (172 + 10) / 365.25);
    for (const auto& p : track.points) {
        SCOPED_TRACE(p.step);
        const double omega = std::numbers::pi * (12 - p.step / 4.0) / 12;
        const Vec sun{std::cos(delta) * std::cos(omega), std::cos(delta) * std::sin(omega), std::sin(delta)};
        const Vec n = surface(p.lon, p.lat);
        const Vec toSatellite = unit({k - n.x, -n.y, -n.z});
        EXPECT_EQ(p.converged, p.m <= track.epsilon);
        // A search that reached its tolerance ends one step past the reflection it found; one
        // that ran out of iterations near it walks in steps of about 0.006 rad around it. One
        // stuck far from any reflection is kept too, with its mismatch, for the caller to judge.
        const double miss = std::fabs(std::acos(dot(n, sun)) - std::acos(dot(n, toSatellite)));
        if (p.converged) EXPECT_LT(miss, 0.03);
        else if (p.m < 0.02) EXPECT_LT(miss, 0.05);
        if (p.m < 0.02) EXPECT_GT(dot(n, sun), 0.0);  // the sun is up there
    }
    // Noon's glint lies near the satellite's meridian, north of the equator in June.
    const auto noon = std::find_if(track.points.begin(), track.points.end(), [](const auto& p) { return p.step == 48; });
    ASSERT_NE(noon, track.points.end());
    EXPECT_NEAR(noon->lon, 0.0, 1.0);

    const auto again = sunTrack({172, -4.3}, 7);
    ASSERT_EQ(again.points.size(), track.points.size());
    EXPECT_EQ(caedentroText(again), caedentroText(track));
}

TEST(SunTrack, FileLinesAndMapPlaces) {
    SunTrack t;
    t.points = {{4, -56.04, -3.96, 0.1, false}, {48, 0.0, 7.25, 0.0, true}};
    EXPECT_EQ(caedentroText(t), "4 -56.0 -4.0\n48 0.0 7.2\n");
    // The map is the grid at 1/8, east to the right and north up.
    EXPECT_EQ(trackMapPoint({1856, 1856}).x, 230);
    EXPECT_EQ(trackMapPoint({8, 3696}).x, 0);
    EXPECT_EQ(trackMapPoint({8, 3696}).y, 461);
    const auto place = trackPlace(t.points[1], {});
    ASSERT_TRUE(place);
    EXPECT_EQ(place->map.x, 230);
    EXPECT_LT(place->map.y, 231);  // north of the equator: higher on the map
    EXPECT_FALSE(trackPlace({0, 120.0, 0.0, 0, false}, {}));  // behind the limb
}

TEST(SunTrack, BaseMapShowsTheDiskAndItsCoasts) {
    const std::vector<tesmar::display::Polyline> coast{{{-1, 0}, {1, 0}}};
    const auto map = sunTrackBaseMap(coast);
    ASSERT_EQ(map.width, kTrackMapSize);
    EXPECT_EQ(map.pixel(0, 0)[0], 220);    // space in the corner
    EXPECT_EQ(map.pixel(231, 100)[0], 255);  // the disk
    EXPECT_EQ(map.pixel(231, 230)[0], 0);    // the equator drawn between 1 W and 1 E
}

}  // namespace
