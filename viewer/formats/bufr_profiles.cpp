#include "viewer/formats/bufr_profiles.h"

namespace tesmar::formats {

namespace {
// Tenths of a degree from the high-accuracy coding (degrees x 100000 + offset), truncated
// toward zero as the profile view matches them.
int tenths(std::int64_t coded, std::int64_t offset) {
    return static_cast<int>((coded - offset) / 10000);
}
}  // namespace

analysis::ProfileData profileDataOf(const ProductReading& reading) {
    analysis::ProfileData data;
    if (reading.product != BufrProduct::Iasi) return data;
    static_assert(kMissingCoded == analysis::kNoProfileValue);
    for (const auto& o : reading.observations) {
        // The reading keeps latitude and longitude first, and only when both are present.
        if (!o.profiles || o.coded.size() < 2) continue;
        analysis::ProfileSounding s;
        s.latTenths = tenths(o.coded[0].second, 9'000'000);
        s.lonTenths = tenths(o.coded[1].second, 18'000'000);
        s.temperature = o.profiles->first;
        s.humidity = o.profiles->second;
        data.soundings.push_back(std::move(s));
    }
    return data;
}

}  // namespace tesmar::formats
