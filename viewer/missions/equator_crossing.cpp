/*
 * Reads, checks and writes the six-line reference crossing. readEquatorCrossing falls back to the
 * default crossing when the file is absent (and writes it then) or does not parse.
 * parseEquatorCrossing turns six texts into a checked CivilTime. writeEquatorCrossing checks the
 * time before replacing the file through writeFileAtomically.
 */
#include "viewer/missions/equator_crossing.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "common/atomic_file.h"

namespace tesmar::missions {

namespace {

namespace fs = std::filesystem;

// Trims trailing CR, spaces and tabs, then leading spaces and tabs, and accepts only a base-10
// integer that fills the rest and lies in -99999 .. 99999. So "17\r" gives 17, while "12a", "" or
// "   " give nothing.
std::optional<int> wholeNumber(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return std::nullopt;
    text.erase(0, start);
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Because *end must be the terminator, trailing text fails. The range bound keeps the cast to
    // int exact.
    if (*end != '\0' || errno != 0 || v < -99999 || v > 99999) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

station::Result<CivilTime> parseEquatorCrossing(const std::array<std::string, 6>& entries) {
    using R = station::Result<CivilTime>;
    static constexpr const char* names[6] = {"year", "month", "day", "hour", "minute", "second"};
    std::array<int, 6> v{};
    for (std::size_t k = 0; k < 6; ++k) {
        const auto n = wholeNumber(entries[k]);
        if (!n) return R::failure("the " + std::string(names[k]) + " \"" + entries[k] + "\" is not a whole number");
        v[k] = *n;
    }
    const CivilTime t{v[0], v[1], v[2], v[3], v[4], v[5]};
    // Whole numbers can still make no time, such as month 13.
    if (!isValidTime(t)) return R::failure(timeText(t) + " is not a real date and time");
    return t;
}

EquatorCrossing readEquatorCrossing(const fs::path& cdo) {
    EquatorCrossing out;
    const auto path = cdo / kEquatorCrossingFile;
    std::error_code ec;
    // std::filesystem::exists returns false when it cannot tell, so an unreadable directory also
    // takes the default-writing branch.
    if (!fs::exists(path, ec)) {
        if (const auto written = writeEquatorCrossing(cdo, kDefaultEquatorCrossing); !written)
            out.warning = written.error();
        return out;
    }
    std::ifstream in(path);
    std::array<std::string, 6> lines;
    // In a short file the missing lines stay empty and later fail as not whole numbers. Lines
    // after the sixth are never read.
    for (auto& line : lines)
        if (!std::getline(in, line)) line.clear();
    const auto t = parseEquatorCrossing(lines);
    if (!t) {
        out.warning = path.string() + ": " + t.error() + "; the crossing of " + timeText(kDefaultEquatorCrossing) +
                      " is used";
        return out;
    }
    out.t0 = *t;
    return out;
}

station::Result<bool> writeEquatorCrossing(const fs::path& cdo, const CivilTime& t) {
    using R = station::Result<bool>;
    if (!isValidTime(t)) return R::failure(timeText(t) + " is not a real date and time");
    const auto written = station::writeFileAtomically(
        cdo / kEquatorCrossingFile,
        [&](std::ostream& out) {
            // One number a line, in the order parseEquatorCrossing reads them back.
            out << t.year << '\n' << t.month << '\n' << t.day << '\n' << t.hour << '\n' << t.minute << '\n' << t.second << '\n';
            return true;
        },
        station::IfExists::Replace);
    if (!written) return R::failure(written.error());
    return true;
}

}  // namespace tesmar::missions
