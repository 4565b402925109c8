/*
 * Reads a locations file and builds the time-series chart from values already read per file.
 * parseLocations turns text lines into at most kMaxLocations named points. seriesChart drops files
 * whose scene time cannot be read and sorts the rest by time. It then gives each file its minutes
 * after the oldest and collects, per location, the centre-cell value of a channel or a weighted
 * channel difference.
 */
#include "viewer/analysis/time_series.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "viewer/scene/scene_time.h"

namespace tesmar::analysis {

namespace {

// Only leading spaces and tabs go; a trailing carriage return stays.
std::string_view trimmedStart(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// A whole number at the start of `s`, which then starts after it.
std::optional<long> wholeNumber(std::string_view& s) {
    // Blanks are skipped before parsing; from_chars takes an optional minus sign but not a plus
    // sign.
    s = trimmedStart(s);
    long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // On failure `s` stays trimmed but keeps its digits.
    if (ec != std::errc() || end == s.data()) return std::nullopt;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return v;
}

}  // namespace

std::string cleanLocationName(std::string_view text) {
    // Everything before the first capital is dropped, so leftover digits and blanks never reach
    // the name; without a capital the name is empty.
    const auto capital = std::find_if(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    std::string name(capital, text.end());
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    // The cut to 18 characters comes after trimming, so a longer name can end in a space.
    return name.substr(0, 18);
}

station::Result<std::vector<Location>> parseLocations(std::string_view text) {
    using R = station::Result<std::vector<Location>>;
    std::vector<Location> out;
    bool first = true;
    int lineNumber = 0;
    // Reading stops once three locations are held, so later lines, malformed or not, are never
    // checked.
    while (!text.empty() && static_cast<int>(out.size()) < kMaxLocations) {
        const auto eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        ++lineNumber;
        // The first line is skipped whatever it holds, but it still counts in the line numbers of
        // messages.
        if (first) {
            first = false;
            continue;
        }
        // "##" passes a line over wherever it stands, so a comment line needs no numbers.
        if (trimmedStart(line).empty() || trimmedStart(line) == "\r" || line.find("##") != std::string_view::npos)
            continue;
        std::string_view rest = line;
        const auto lon = wholeNumber(rest), lat = wholeNumber(rest);
        if (!lon || !lat)
            return R::failure("line " + std::to_string(lineNumber) +
                              " does not start with longitude x 100 and latitude x 100 as whole numbers");
        // Both bounds are inclusive: 18000 and 9000, that is 180 and 90 degrees, are accepted.
        if (std::labs(*lon) > 18000 || std::labs(*lat) > 9000)
            return R::failure("line " + std::to_string(lineNumber) + " holds a place off the Earth");
        // The rest of the line becomes the name; for example, "-1250 4375 Town" gives longitude
        // -12.5 and latitude 43.75.
        out.push_back({cleanLocationName(rest), static_cast<double>(*lon) / 100.0, static_cast<double>(*lat) / 100.0});
    }
    if (out.empty()) return R::failure("it names no location");
    return out;
}

station::Result<SeriesChart> seriesChart(const std::vector<SeriesFile>& files, const std::vector<Location>& locations,
                                         const SeriesChannels& ch) {
    using R = station::Result<SeriesChart>;
    if (ch.channel < 1 || ch.channel > 12) return R::failure("the channel must be 1 to 12");
    if (ch.difference < 0 || ch.difference > 12) return R::failure("the difference channel must be 0 to 12");
    if (!std::isfinite(ch.factor)) return R::failure("the factor must be a number");

    SeriesChart chart;
    // Entries of skipped files stay 0 and are never read, since only indices in order are used.
    std::vector<std::int64_t> epoch(files.size());
    for (std::size_t k = 0; k < files.size(); ++k) {
        const auto t = sceneEpoch(files[k].bsc);
        if (!t) {
            chart.skipped.push_back(files[k].name);
            continue;
        }
        epoch[k] = *t;
        chart.order.push_back(static_cast<int>(k));
    }
    // A stable sort keeps files with equal times in the order they were given.
    std::stable_sort(chart.order.begin(), chart.order.end(),
                     [&](int a, int b) { return epoch[static_cast<std::size_t>(a)] < epoch[static_cast<std::size_t>(b)]; });

    const std::size_t shown = std::min<std::size_t>(locations.size(), kMaxLocations);
    chart.series.assign(shown, {});
    // The factor is typed in tenths: factor 5 weights the difference channel by 0.5.
    const double f = ch.factor / 10.0;
    for (const int k : chart.order) {
        const auto& file = files[static_cast<std::size_t>(k)];
        const double minutes =
            static_cast<double>(epoch[static_cast<std::size_t>(k)] - epoch[static_cast<std::size_t>(chart.order.front())]) / 60.0;
        // A file holding fewer location entries than are shown adds nothing for the rest.
        for (std::size_t l = 0; l < shown && l < file.locations.size(); ++l) {
            if (!file.locations[l]) continue;
            const auto& cells = *file.locations[l];
            // Cell 4 is the centre of the 3 x 3 block, the location's own pixel.
            const double a = cells[static_cast<std::size_t>(ch.channel - 1)][4];
            if (ch.difference == 0) {
                // A value at or below 0 means no reading, so it leaves a gap rather than a zero
                // point.
                if (a > 0) chart.series[l].push_back({minutes, a});
                continue;
            }
            const double b = cells[static_cast<std::size_t>(ch.difference - 1)][4];
            if (a > 0 && b > 0) chart.series[l].push_back({minutes, a - f * b});
        }
    }

    static const char* const kColours[] = {"RED ", "    :::   GREEN ", "   :::   BLUE "};
    // The separators are part of the colour labels, so the title always holds all three labels,
    // with empty names for missing locations.
    for (std::size_t l = 0; l < kMaxLocations; ++l)
        chart.title += kColours[l] + (l < locations.size() ? locations[l].name : std::string());
    // The axis text is left empty when no file has a readable time.
    if (!chart.order.empty()) chart.axis = "Minutes after " + files[static_cast<std::size_t>(chart.order.front())].bsc;
    return chart;
}

}  // namespace tesmar::analysis
