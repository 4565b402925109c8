/*
 * Finds a sounding by whole-degree position and turns a sounding's coded temperature and humidity
 * pairs into plotted levels, with entry l of each list forming level l.
 */
#include "viewer/analysis/profile_data.h"

#include <algorithm>

#include "viewer/scene/navigation.h"

namespace tesmar::analysis {

std::optional<std::size_t> soundingAt(const ProfileData& data, double lon, double lat) {
    // The click rounds halves to even while sounding positions are truncated. So lon 12.5 becomes
    // 12 and matches lonTenths 120 .. 129, while 13.5 becomes 14 and matches 140 .. 149.
    const int wantLon = nav::roundHalfEven(lon), wantLat = nav::roundHalfEven(lat);
    for (std::size_t i = 0; i < data.soundings.size(); ++i) {
        const auto& s = data.soundings[i];
        // Integer division truncates toward zero, so -0.7 degrees falls in degree 0.
        if (s.lonTenths / 10 == wantLon && s.latTenths / 10 == wantLat) return i;
    }
    return std::nullopt;
}

namespace {
std::optional<double> scaled(std::int64_t coded, double divisor) {
    if (coded == kNoProfileValue) return std::nullopt;
    return static_cast<double>(coded) / divisor;
}
}  // namespace

std::vector<ProfileLevel> profileLevels(const ProfileSounding& s) {
    std::vector<ProfileLevel> levels(std::max(s.temperature.size(), s.humidity.size()));
    for (std::size_t l = 0; l < levels.size(); ++l) {
        if (l < s.temperature.size()) {
            levels[l].coordinate = scaled(s.temperature[l].first, 10000);
            levels[l].temperature = scaled(s.temperature[l].second, 100);
        }
        if (l < s.humidity.size()) {
            // The temperature pair's coordinate wins. The humidity pair's coordinate is used only
            // when that one is missing or the temperature list is shorter.
            if (!levels[l].coordinate) levels[l].coordinate = scaled(s.humidity[l].first, 10000);
            levels[l].humidity = scaled(s.humidity[l].second, 100);
        }
    }
    return levels;
}

}  // namespace tesmar::analysis
