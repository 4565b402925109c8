#pragma once
// The IASI temperature and humidity soundings the profile view plots: filled when the IASI
// window reads a file, read by a click on the picture, which shows the first sounding whose
// whole-degree position matches the click.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tesmar::analysis {

// A coded value the file left missing (coded values are never negative).
inline constexpr std::int64_t kNoProfileValue = -1;

struct ProfileSounding {
    int latTenths = 0, lonTenths = 0;  // position in tenths of a degree, truncated
    // Per level: (vertical coordinate, temperature in hundredths of a kelvin) and
    // (vertical coordinate, humidity in hundredths of a ppm), as coded.
    std::vector<std::pair<std::int64_t, std::int64_t>> temperature, humidity;
};

struct ProfileData {
    std::vector<ProfileSounding> soundings;  // in the order they were read
    bool empty() const { return soundings.empty(); }
};

// The first sounding whose position, cut to whole degrees, equals the place rounded to whole
// degrees (halves to even); none when no sounding lies in that degree.
std::optional<std::size_t> soundingAt(const ProfileData& data, double lon, double lat);

// One plotted level: the vertical coordinate (coded / 10000), the temperature in kelvin and
// the humidity in ppm (coded / 100); a missing value is absent.
struct ProfileLevel {
    std::optional<double> coordinate, temperature, humidity;
};
// The levels of both profiles side by side, as many as the longer one has.
std::vector<ProfileLevel> profileLevels(const ProfileSounding& s);

}  // namespace tesmar::analysis
