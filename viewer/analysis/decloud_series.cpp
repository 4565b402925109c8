/*
 * Sorts the chosen files into those that can join the series and those skipped with a reason, then
 * orders the kept ones by scene time. The same twelve-digit time later names each composed
 * picture, so only a checked time ever reaches a file name.
 */
#include "viewer/analysis/decloud_series.h"

#include <algorithm>
#include <cctype>

namespace tesmar::analysis {

bool isSceneTime(const std::string& bsc) {
    return bsc.size() == 12 &&
           std::all_of(bsc.begin(), bsc.end(), [](unsigned char c) { return std::isdigit(c); });
}

SeriesOrder orderSeries(const std::vector<SeriesCandidate>& candidates) {
    SeriesOrder out;
    for (const auto& c : candidates) {
        // A header error is checked before the time, so a file is skipped only once and keeps the
        // reader's own reason.
        if (!c.error.empty())
            out.skipped.push_back({c.file, c.error});
        else if (!isSceneTime(c.bsc))
            out.skipped.push_back({c.file, "its scene time \"" + c.bsc + "\" is not a time (yyyymmddhhmm)"});
        else
            out.entries.push_back({c.file, c.bsc});
    }
    // Twelve digits compare as text as they do as numbers.
    std::stable_sort(out.entries.begin(), out.entries.end(),
                     [](const SeriesEntry& a, const SeriesEntry& b) { return a.bsc < b.bsc; });
    return out;
}

std::string decloudPictureName(const std::string& bsc, const std::string& extension) {
    return "Debbq_" + bsc + extension;
}

}  // namespace tesmar::analysis
