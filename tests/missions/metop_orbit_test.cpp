#include "viewer/missions/metop_orbit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "viewer/missions/equator_crossing.h"

namespace {

using namespace tesmar::missions;
namespace fs = std::filesystem;

// Values of an independent evaluation of the same formulas.
TEST(MetopOrbit, AnchorPosition) {
    const auto p = metopPosition({2026, 12, 13, 10, 15, 59}, {2026, 12, 10, 8, 0, 0});
    EXPECT_NEAR(p.phase, 0.4865277554335279, 1e-9);
    EXPECT_FALSE(p.descending);
    EXPECT_NEAR(p.lon, -12.43889271833031, 1e-7);
    EXPECT_NEAR(p.lat, -4.794711791708744, 1e-7);
    EXPECT_NEAR(p.sunZenith, 122.26709181889274, 1e-7);
    EXPECT_NEAR(p.sunBearing, 59.34261784730915, 1e-7);
    EXPECT_NEAR(p.north, 12.907519622870394, 1e-7);
}

TEST(MetopOrbit, PhasesAndBounds) {
    for (const auto& [phase, descending] : std::vector<std::pair<double, bool>>{
             {0.0, true}, {0.2499, true}, {0.25, false}, {0.5, false}, {0.7499, false}, {0.75, true}, {0.99, true}})
        EXPECT_EQ(descendingPhase(phase), descending) << phase;

    // Half a period after the reference crossing the phase is 0: the satellite is on the equator.
    const CivilTime t0{2026, 12, 13, 0, 0, 0};
    const double halfPeriod = 0.5 / kMetopOrbitsPerDay * 86400;  // seconds
    const CivilTime t{2026, 12, 13, 0, static_cast<int>(halfPeriod) / 60, static_cast<int>(halfPeriod) % 60};
    const auto p = metopPosition(t, t0);
    EXPECT_LT(std::min(p.phase, 1 - p.phase), 2e-4);  // within the second the time rounds to
    EXPECT_NEAR(p.lat, 0, 0.1);

    // Over a day of minutes the point stays within the orbit's latitudes, and every angle is a number.
    for (int minute = 0; minute < 24 * 60; minute += 7) {
        const auto q = metopPosition({2026, 12, 13, minute / 60, minute % 60, 59}, t0);
        EXPECT_LE(std::fabs(q.lat), 81.35 + 1e-9) << minute;
        EXPECT_GE(q.lon, -180.0);
        EXPECT_LE(q.lon, 180.0);
        for (const double a : {q.sunZenith, q.sunBearing, q.north}) EXPECT_TRUE(std::isfinite(a)) << minute;
    }
}

// The sun's declination counts from the previous year's December solstice: across the year's
// end (at the same place in the orbit) the zenith angle moves on smoothly.
TEST(MetopOrbit, SunAcrossTheYearEnd) {
    const auto before = metopPosition({2026, 12, 31, 23, 59, 59}, {2026, 12, 30, 0, 0, 0});
    const auto after = metopPosition({2027, 1, 1, 0, 0, 59}, {2026, 12, 30, 0, 1, 0});
    EXPECT_DOUBLE_EQ(before.phase, after.phase);
    EXPECT_NEAR(before.sunZenith, after.sunZenith, 0.01);
}

TEST(MetopOrbit, TimesAndAges) {
    EXPECT_EQ(imageTime("202612131015"), (CivilTime{2026, 12, 13, 10, 15, 59}));
    for (const char* bad : {"2026121310", "2026121310x5", "202613131015", "202602301015"})
        EXPECT_FALSE(imageTime(bad)) << bad;
    const CivilTime t0{2026, 12, 1, 0, 0, 0};
    EXPECT_NEAR(equatorCrossingAge({2026, 12, 13, 0, 0, 0}, t0), 12 - 0.5 / kMetopOrbitsPerDay, 1e-9);
    EXPECT_EQ(timeText(t0), "2026-12-01 00:00:00");
}

TEST(EquatorCrossingFile, ReadWrittenAndMended) {
    const auto dir = fs::temp_directory_path() / ("heave_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // None: the default is written, six lines.
    auto read = readEquatorCrossing(dir);
    EXPECT_EQ(read.t0, kDefaultEquatorCrossing);
    EXPECT_TRUE(read.warning.empty());
    std::ifstream in(dir / kEquatorCrossingFile);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "2007\n12\n8\n18\n15\n0\n");

    ASSERT_TRUE(writeEquatorCrossing(dir, {2026, 12, 10, 8, 1, 2}));
    EXPECT_EQ(readEquatorCrossing(dir).t0, (CivilTime{2026, 12, 10, 8, 1, 2}));
    EXPECT_FALSE(writeEquatorCrossing(dir, {2026, 2, 30, 8, 1, 2}));

    const struct {
        const char* text;
        bool good;
    } files[] = {{"2026\r\n12\r\n10\r\n8\r\n1\r\n2\r\n", true}, {"2026\n12\n10\n8\n1\n", false},
                 {"2026\n13\n10\n8\n1\n2\n", false}, {"2026\n12\nten\n8\n1\n2\n", false},
                 {"99999999999999999999\n12\n10\n8\n1\n2\n", false}};
    for (const auto& f : files) {
        std::ofstream(dir / kEquatorCrossingFile) << f.text;
        read = readEquatorCrossing(dir);
        EXPECT_EQ(read.warning.empty(), f.good) << f.text;
        if (!f.good) {
            EXPECT_EQ(read.t0, kDefaultEquatorCrossing);
        }
    }
    EXPECT_TRUE(parseEquatorCrossing({"2026", " 12", "10 ", "8", "1", "2"}));
    const auto refused = parseEquatorCrossing({"2026", "12", "10", "8", "61", "2"});
    ASSERT_FALSE(refused);
    fs::remove_all(dir);
}

}  // namespace
