/*
 * Parses the thinned coast text into points in hundredths of a degree, reads that text from disk,
 * and makes it from the full coast text. parseOrbitCoast splits the text into lines, skips the
 * first line and any line holding '>', and turns the rest into points through coastPoint and
 * wholeNumber. Malformed lines and points past the cap are counted into notes and do not fail the
 * parse. reduceCoastText writes its own header line, so nothing it keeps is lost when the reader
 * skips the first line.
 */
#include "viewer/analysis/orbit_coast.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace tesmar::analysis {

namespace {

// Accepts an integer with blanks around it, a trailing CR and one leading '+': " +120 " gives 120,
// while "12a" or "" gives none.
std::optional<int> wholeNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<OrbitCoastPoint> coastPoint(std::string_view line) {
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos || blank == 0) return std::nullopt;
    const auto lon = wholeNumber(line.substr(0, blank));
    // Only the six characters after the blank are read, so "1000 -4500 x" gives a latitude of
    // -4500 and the "x" is ignored.
    const auto lat = wholeNumber(line.substr(blank + 1, 6));
    // The limits are 360 and 90 degrees in hundredths, for either sign.
    if (!lon || !lat || std::abs(*lon) > 36000 || std::abs(*lat) > 9000) return std::nullopt;
    return OrbitCoastPoint{*lon, *lat, std::string(line)};
}

}  // namespace

OrbitCoast parseOrbitCoast(std::string_view text) {
    OrbitCoast out;
    std::size_t malformed = 0, beyond = 0;
    bool header = true;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        auto line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (header) {
            header = false;
            continue;
        }
        if (line.find('>') != std::string_view::npos) continue;
        auto point = coastPoint(line);
        if (!point) {
            ++malformed;
            continue;
        }
        // The cap counts kept points only, so valid lines after it are tallied in beyond, not in
        // malformed.
        if (out.points.size() == kMaxOrbitCoastPoints) {
            ++beyond;
            continue;
        }
        out.points.push_back(std::move(*point));
    }
    if (malformed > 0)
        out.notes.push_back(std::to_string(malformed) + " line(s) of " + kOrbitCoastFile +
                            " hold no point and were skipped");
    if (beyond > 0)
        out.notes.push_back(std::to_string(beyond) + " point(s) of " + kOrbitCoastFile +
                            " past the first " + std::to_string(kMaxOrbitCoastPoints) +
                            " were ignored");
    return out;
}

station::Result<OrbitCoast> readOrbitCoast(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return station::Result<OrbitCoast>::failure(
            path.string() + ": cannot be read (tesmar kit makes it from coast.txt)");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return station::Result<OrbitCoast>::failure(path.string() + ": cannot be read");
    return parseOrbitCoast(text);
}

std::string reduceCoastText(std::string_view coastText) {
    // The reader skips its first line; a header of its own keeps line 20 a point.
    std::string out = ">0\n";
    int number = 0;
    while (!coastText.empty()) {
        const auto eol = coastText.find('\n');
        const auto line = coastText.substr(0, eol);
        coastText.remove_prefix(eol == std::string_view::npos ? coastText.size() : eol + 1);
        // Lines are counted from 1, so the 20th, 40th and later multiples are kept whatever they
        // hold, blank or '>' lines included.
        if (++number % kCoastReduction != 0) continue;
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace tesmar::analysis
