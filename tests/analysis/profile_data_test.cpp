// Which sounding a click on the profile view finds, and the levels it plots.

#include "viewer/analysis/profile_data.h"

#include <gtest/gtest.h>

using namespace tesmar::analysis;

TEST(ProfileData, TheFirstSoundingInTheClickedWholeDegree) {
    ProfileData data;
    // Positions in tenths: 12.7 E 45.3 N; -0.7 E -0.4 N (degree 0 by truncation); a second
    // sounding in the first one's degree, which the first hides; 3.5 E 2.5 N.
    for (auto [lon, lat] : {std::pair{127, 453}, {-7, -4}, {121, 459}, {35, 25}})
        data.soundings.push_back({.latTenths = lat, .lonTenths = lon, .temperature = {}, .humidity = {}});
    const struct {
        double lon, lat;
        std::optional<std::size_t> found;
    } cases[] = {
        {12.4, 45.2, 0},              // rounds to 12, 45
        {11.6, 44.6, 0},              // also rounds to 12, 45
        {12.6, 45.0, std::nullopt},   // 13 is not 12
        {0.3, -0.2, 1},               // -0.7 and -0.4 truncate to degree 0
        {-0.5, 0.5, 1},               // halves go to even: 0, 0
        {2.5, 2.5, std::nullopt},     // 2, 2: the sounding at 3.5, 2.5 truncates to 3, 2
        {3.4, 2.4, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(soundingAt(data, c.lon, c.lat), c.found) << c.lon << " " << c.lat;
}

TEST(ProfileData, LevelsScaledWithMissingValuesAbsent) {
    const ProfileSounding s{.temperature = {{850000, 28315}, {500000, kNoProfileValue}},
                            .humidity = {{850000, 1234}}};
    const auto levels = profileLevels(s);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_DOUBLE_EQ(*levels[0].coordinate, 85);
    EXPECT_DOUBLE_EQ(*levels[0].temperature, 283.15);
    EXPECT_DOUBLE_EQ(*levels[0].humidity, 12.34);
    EXPECT_DOUBLE_EQ(*levels[1].coordinate, 50);
    EXPECT_FALSE(levels[1].temperature);
    EXPECT_FALSE(levels[1].humidity);
}
