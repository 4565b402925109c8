/*
 * Finds the GOES segment a product slot shows. It lists the folder once and sorts the names, so
 * the first match is the smallest name, then tries two hour marks in turn.
 */
#include "viewer/missions/goes_product.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "viewer/missions/lrit_family.h"

namespace tesmar::missions {

std::optional<std::filesystem::path> goesProductSegment(const std::filesystem::path& lritDir,
                                                        const std::string& slot, const std::string& channel) {
    // The slot is yyyymmddhhmm: twelve characters, with hhmm starting at offset 8.
    if (slot.size() != 12) return std::nullopt;
    int hhmm = 0;
    if (std::sscanf(slot.c_str() + 8, "%4d", &hhmm) != 1) return std::nullopt;
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(lritDir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    // The previous full hour of the slot's own day (never the day before).
    const int hour = std::max(0, (hhmm - 100) / 100 * 100);
    // The fallback rounds that hour down to a multiple of three hours: 1300 gives 1200.
    for (const int h : {hour, hour / 300 * 300}) {
        char time[8];
        std::snprintf(time, sizeof time, "%04d", h);
        const std::string wanted = slot.substr(0, 8) + time;
        for (const auto& name : names) {
            // Cheap substring filters run before the full name identification.
            if (name.find("GOES1") == std::string::npos) continue;
            if (!channel.empty() && name.find(channel) == std::string::npos) continue;
            const auto segment = identifyLritSegment(name);
            if (segment && segment->family.id == LritFamilyId::Goes && segment->slot == wanted)
                return lritDir / name;
        }
    }
    return std::nullopt;
}

}  // namespace tesmar::missions
