// The orbit view simulator: the orbit's shape and motion, the sub-satellite point of a
// retrograde orbit, the checks of the fields, the coast file, the class limits of the world
// map and the seeded thinning.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "tests/support/temp_dir.h"
#include "viewer/analysis/orbit_coast.h"
#include "viewer/analysis/orbit_geometry.h"
#include "viewer/analysis/orbit_map.h"
#include "viewer/analysis/orbit_view.h"

namespace {

using namespace tesmar::analysis;
constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

OrbitSettings settingsOf(const OrbitFields& fields) {
    const auto s = checkOrbitFields(fields);
    EXPECT_TRUE(s.ok()) << s.error();
    return s ? *s : OrbitSettings{};
}

OrbitFields preset(void (*apply)(OrbitFields&)) {
    OrbitFields f;
    apply(f);
    return f;
}

// Coast points on a grid of latitudes and longitudes, `step` degrees apart.
std::vector<OrbitCoastPoint> gridCoast(int step) {
    std::string text = "header\n";
    for (int lat = -80; lat <= 80; lat += step)
        for (int lon = -180; lon < 180; lon += step)
            text += std::to_string(lon * 100) + " " + std::to_string(lat * 100) + "\n";
    return parseOrbitCoast(text).points;
}

OrbitRun run(const OrbitSettings& s, const std::vector<OrbitCoastPoint>& coast, std::uint64_t seed,
             std::vector<OrbitScan>* scans = nullptr) {
    std::mt19937_64 engine(seed);
    const auto r = runOrbitView(
        s, coast, [&] { return engine(); },
        [&](const OrbitScan& scan) -> station::Result<bool> {
            if (scans) scans->push_back(scan);
            return true;
        });
    EXPECT_TRUE(r.ok()) << r.error();
    return r ? *r : OrbitRun{};
}

TEST(OrbitView, DefaultOrbitStartsAtApogeeAndTurnsOncePerPeriod) {
    const auto s = settingsOf(OrbitFields{});
    const OrbitShape shape(s);
    EXPECT_NEAR(1 / shape.inverseDistance(s.highNode), 7.09, 0.01);
    EXPECT_NEAR(shape.apogee(), 7.09, 0.01);
    EXPECT_NEAR(shape.perigee(), 2.06, 0.01);
    // At apogee the thinning keeps about half of the points.
    EXPECT_NEAR(3 * std::pow(shape.inverseDistance(s.highNode), 0.9), 0.51, 0.01);

    // 48 scans of 15 minutes are one period of 12 hours.
    double v = s.highNode;
    for (int k = 0; k < 48; ++k) v = shape.advance(v, s.dt).v;
    EXPECT_NEAR((v - s.highNode) / (2 * kPi), 1.0, 0.01);
}

TEST(OrbitView, GeoPresetStaysNearTheGeostationaryRadius) {
    auto f = preset(applyGeoPreset);
    f.scans = 96;  // a day
    const auto r = run(settingsOf(f), {}, 1);
    ASSERT_EQ(r.scans.size(), 96u);
    for (const auto& scan : r.scans) {
        EXPECT_GE(scan.r, 7.18) << scan.k;
        EXPECT_LE(scan.r, 7.33) << scan.k;
        EXPECT_NEAR(scan.zoom, 1.1, 0.05) << scan.k;
    }
}

// Retrograde (98.7 degrees): the sub-satellite point is where the satellite's direction
// meets the turned Earth, in every quadrant of the orbit.
TEST(OrbitView, PolarSubSatellitePointLiesAlongTheSatellitesDirection) {
    auto f = preset(applyPolarPreset);
    f.scans = 40;  // more than a turn
    const auto s = settingsOf(f);
    const auto r = run(s, {}, 1);
    ASSERT_EQ(r.scans.size(), 40u);
    for (const auto& scan : r.scans) {
        const auto sat = satelliteDirection(s.inclination, scan.v);
        const auto under = placeDirection(scan.subLat * kDegree,
                                          scan.subLon * kDegree + scan.k * s.dt * kEarthRotation);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(under[static_cast<std::size_t>(c)], sat[static_cast<std::size_t>(c)], 1e-9)
                << scan.k;
        EXPECT_GT(scan.subLon, -180);
        EXPECT_LE(scan.subLon, 180);
    }
}

TEST(OrbitView, ScanNamesAndTitles) {
    EXPECT_EQ(orbitScanFileName(7), "007.bmp");
    EXPECT_EQ(orbitScanFileName(42), "042.bmp");
    EXPECT_EQ(orbitScanFileName(120), "120.bmp");

    // Polar preset, refresh of 3 minutes: the third scan is at 10:09 of day 0.
    auto f = preset(applyPolarPreset);
    f.scans = 3;
    std::vector<OrbitScan> scans;
    run(settingsOf(f), {}, 1, &scans);
    ASSERT_EQ(scans.size(), 3u);
    EXPECT_NE(scans[2].bottomTitle.find(" E  Time=   +0D 10:9UTC"), std::string::npos)
        << scans[2].bottomTitle;
    EXPECT_EQ(scans[2].leftTitle.rfind("r= 1.2  theta=", 0), 0u) << scans[2].leftTitle;
    EXPECT_EQ(
        orbitMapTitle(f),
        "Eccentricity=0%   Solar latitude=14.5°   Orbit inclination=98.7°   Period=1.683hours");
}

TEST(OrbitView, FieldsAreCheckedBeforeTheFirstScan) {
    const struct {
        const char* what;
        void (*change)(OrbitFields&);
        const char* says;  // nullptr: accepted
    } cases[] = {
        {"defaults", [](OrbitFields&) {}, nullptr},
        {"no scan", [](OrbitFields& f) { f.scans = 0; }, "Number of scans"},
        {"a thousand scans", [](OrbitFields& f) { f.scans = 1000; }, "Number of scans"},
        {"period 0", [](OrbitFields& f) { f.period = 0; }, "Orbit period"},
        {"refresh 0", [](OrbitFields& f) { f.refresh = 0; }, "Refresh"},
        {"widen 0", [](OrbitFields& f) { f.widen = 0; }, "Widen"},
        {"negative eccentricity", [](OrbitFields& f) { f.eccentricity = -1; }, "Eccentricity"},
        {"inclination not a number", [](OrbitFields& f) { f.inclination = std::nan(""); },
         "finite"},
        {"perigee inside the Earth", [](OrbitFields& f) { f.period = 0.5; }, "reaches the Earth"},
        {"eccentricity 99 at 12 hours", [](OrbitFields& f) { f.eccentricity = 99; },
         "reaches the Earth"},
        {"eccentricity 150 far out", [](OrbitFields& f) { f.eccentricity = 150, f.period = 2000; },
         nullptr},
    };
    for (const auto& c : cases) {
        OrbitFields f;
        c.change(f);
        const auto s = checkOrbitFields(f);
        if (!c.says) {
            EXPECT_TRUE(s.ok()) << c.what << ": " << s.error();
            continue;
        }
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_NE(s.error().find(c.says), std::string::npos) << c.what << ": " << s.error();
    }
    OrbitFields far;
    far.eccentricity = 150, far.period = 2000;
    EXPECT_DOUBLE_EQ(checkOrbitFields(far)->eccentricity, 0.99);

    EXPECT_DOUBLE_EQ(*orbitFieldNumber("Widen", " 2.5 "), 2.5);
    EXPECT_EQ(orbitFieldNumber("Widen", "2,5").error(), "Widen: '2,5' is not a number");
}

TEST(OrbitCoast, ReadsPointsSkipsPolylineEndsAndKeepsTheFirst28000) {
    const auto coast =
        parseOrbitCoast(">0 header\n-1234 5678\n>\n17999   -45 rest\nnot a point\n100 200\r\n");
    ASSERT_EQ(coast.points.size(), 3u);
    EXPECT_EQ(coast.points[0].lon, -1234);
    EXPECT_EQ(coast.points[0].lat, 5678);
    EXPECT_EQ(coast.points[1].lat, -45);  // the six characters after the blank
    EXPECT_EQ(coast.points[2].line, "100 200");
    ASSERT_EQ(coast.notes.size(), 1u);
    EXPECT_NE(coast.notes[0].find("1 line(s)"), std::string::npos);

    std::string many = "header\n";
    for (int n = 0; n < 28005; ++n) many += std::to_string(n % 36000 - 18000) + " 100\n";
    const auto big = parseOrbitCoast(many);
    EXPECT_EQ(big.points.size(), kMaxOrbitCoastPoints);
    ASSERT_EQ(big.notes.size(), 1u);
    EXPECT_NE(big.notes[0].find("5 point(s)"), std::string::npos) << big.notes[0];

    testing_support::TempDir dir;
    EXPECT_NE(readOrbitCoast(dir / "coast_heo.txt").error().find("tesmar kit"), std::string::npos);

    std::string coastText = ">0\n";
    for (int n = 2; n <= 45; ++n) coastText += std::to_string(n) + " 0\n";
    EXPECT_EQ(reduceCoastText(coastText), ">0\n20 0\n40 0\n");
}

// Hand-made weights with a largest weight of 41, so the histogram's bins are 1 wide; 70
// points make classes of 10.
TEST(OrbitMap, ClassLimitsSplitTheWeightsIntoSevenShares) {
    const struct {
        const char* what;
        std::vector<double> love;
        std::array<double, 7> limits;
    } cases[] = {
        // Six groups of 10 in bins 1 to 6 and 10 at the top: one class a group.
        {"one group a class",
         [] {
             std::vector<double> w;
             for (int g = 1; g <= 6; ++g) w.insert(w.end(), 10, g);
             w.insert(w.end(), 10, 41.0);
             return w;
         }(),
         {10.0 / 11, 1 + 10.0 / 11, 2 + 10.0 / 11, 3 + 10.0 / 11, 4 + 10.0 / 11, 5 + 10.0 / 11,
          40 + 10.0 / 11}},
        // All in the top bin: the bin is split in steps until a limit passes the largest weight.
        {"one bin holds every class",
         std::vector<double>(70, 41.0),
         {40 + 10.0 / 71, 40 + 10.0 / 71 + 10.0 / 61, 40 + 10.0 / 71 + 10.0 / 61 + 10.0 / 51,
          40 + 10.0 / 71 + 10.0 / 61 + 10.0 / 51 + 10.0 / 41,
          40 + 10.0 / 71 + 10.0 / 61 + 10.0 / 51 + 10.0 / 41 + 10.0 / 31,
          40 + 10.0 / 71 + 10.0 / 61 + 10.0 / 51 + 10.0 / 41 + 10.0 / 31 + 10.0 / 21, 0}},
        // A crowded bin's steps can pass the limit the bin's remainder then gets: 40 at 1 and
        // 30 at 41 give L4 below L3. The colours stay in order all the same, as a weight takes
        // the first class whose limit exceeds it (checked below).
        {"limits falling back",
         [] {
             std::vector<double> w(40, 1.0);
             w.insert(w.end(), 30, 41.0);
             return w;
         }(),
         {10.0 / 41, 10.0 / 41 + 10.0 / 31, 10.0 / 41 + 10.0 / 31 + 10.0 / 21, 10.0 / 11,
          40 + 10.0 / 31, 40 + 10.0 / 31 + 10.0 / 21, 40 + 10.0 / 11}},
        // No weight at all: nothing to split, one colour.
        {"all zero", std::vector<double>(70, 0.0), {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        double lovema = -999.9;
        for (const double w : c.love) lovema = std::max(lovema, w);
        const auto limits = orbitClassLimits(c.love, lovema);
        for (std::size_t n = 0; n < 7; ++n)
            EXPECT_NEAR(limits[n], c.limits[n], 1e-9) << c.what << " L" << n + 1;
    }
    EXPECT_EQ(orbitClassLimits({}, -999.9), (OrbitLimits{}));
    const OrbitLimits fallingBack{0.24, 0.57, 1.04, 0.91, 40.3, 40.8, 40.9};
    EXPECT_EQ(orbitClassColour(1.0, fallingBack, false), kOrbitClassColours[2]);
    EXPECT_EQ(orbitClassColour(1.05, fallingBack, false), kOrbitClassColours[4]);

    const OrbitLimits limits{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(orbitClassColour(0.5, limits, false), kOrbitClassColours[0]);
    EXPECT_EQ(orbitClassColour(5.5, limits, false), kOrbitClassColours[5]);
    EXPECT_EQ(orbitClassColour(6, limits, false), kOrbitClassColours[6]);
    EXPECT_EQ(orbitClassColour(0.05, limits, true), (tesmar::display::Rgb{0, 128, 0}));
    EXPECT_EQ(orbitClassColour(0.6, limits, true), (tesmar::display::Rgb{0, 0, 255}));
    EXPECT_EQ(limitText(12.345), "12.30");
}

TEST(OrbitView, WeightsGrowOnlyWhileTheStationSeesTheSatellite) {
    const auto coast = gridCoast(10);
    // The default orbit climbs over the north: the station sees it, points near it gain.
    const auto seen = run(settingsOf(OrbitFields{}), coast, 1);
    EXPECT_EQ(seen.pois, static_cast<int>(coast.size()));
    EXPECT_GT(seen.lovema, 0);
    EXPECT_EQ(seen.lovemi, 0);

    // A low equatorial orbit never rises over 79 north: no weight, one colour on the map.
    auto f = preset(applyPolarPreset);
    f.inclination = 0;
    const auto unseen = run(settingsOf(f), coast, 1);
    EXPECT_EQ(unseen.lovema, 0);
    const auto map = mapaMundi(unseen, coast, false);
    for (const auto& c : map.colours) EXPECT_EQ(c, map.colours.front());
    EXPECT_EQ(map.loveText.substr(0, 16), "0.000 -18000 -80");
}

TEST(OrbitView, TheSeedDecidesTheThinning) {
    const auto coast = gridCoast(5);
    const auto s = settingsOf(OrbitFields{});
    std::vector<OrbitScan> a, b, c;
    run(s, coast, 7, &a);
    run(s, coast, 7, &b);
    run(s, coast, 8, &c);
    ASSERT_EQ(a.size(), 8u);
    bool differs = false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        ASSERT_EQ(a[k].points.size(), b[k].points.size());
        for (std::size_t p = 0; p < a[k].points.size(); ++p) {
            EXPECT_EQ(a[k].points[p].x, b[k].points[p].x);
            EXPECT_EQ(a[k].points[p].colour, b[k].points[p].colour);
        }
        differs = differs || a[k].drawn != c[k].drawn;
        EXPECT_LE(a[k].drawn, a[k].visible);
    }
    EXPECT_TRUE(differs);
    // Our own mapping of the engine's words: the top 53 bits.
    EXPECT_EQ(unitInterval(0), 0.0);
    EXPECT_EQ(unitInterval(~std::uint64_t{0}), 1 - 0x1.0p-53);
}

// Far beyond the Earth the glint's walk may never take a real step: the glint is left out,
// never drawn from an unset value.
TEST(OrbitView, FarOrbitsGiveAFiniteGlintOrNone) {
    OrbitFields f;
    f.eccentricity = 0, f.period = 250;  // about 35 Earth radii
    f.scans = 12;
    f.refresh = 120;
    const auto r = run(settingsOf(f), {}, 1);
    for (const auto& scan : r.scans) {
        EXPECT_GT(scan.r, 30);
        if (scan.glint) {
            EXPECT_TRUE(std::isfinite(scan.glint->lat) && std::isfinite(scan.glint->lon)) << scan.k;
        }
    }
}

}  // namespace
