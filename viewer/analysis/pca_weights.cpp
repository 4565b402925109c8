/*
 * Parses the component file. The text is split into lines, trailing blank lines are dropped,
 * exactly 36 lines must remain, and the third blank-separated number of each is kept. Line i
 * belongs to component i / 12, and its place i % 12 in that group picks the eigenvalue header (0)
 * or the weight of channel 1 .. 11. readCorriso caps the file size, reads the file whole and hands
 * the text to parseCorriso.
 */
#include "viewer/analysis/pca_weights.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tesmar::analysis {

namespace {

using R = station::Result<PcaWeights>;

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A number written by any of the usual programs: from_chars does not take a leading '+'.
std::optional<double> number(std::string_view token) {
    // The sign is stripped before parsing, so "+0.25" reads as 0.25; a lone "+" becomes empty and
    // is refused below.
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    // The whole token must be consumed. "1.5x" gives no number, and neither does the empty word
    // left when a line has fewer than three words.
    if (token.empty() || ec != std::errc{} || end != token.data() + token.size())
        return std::nullopt;
    return v;
}

// The third number of a line, if its first three blank-separated words are numbers.
std::optional<double> thirdNumber(std::string_view line) {
    std::optional<double> value;
    for (int word = 0; word < 3; ++word) {
        while (!line.empty() && blank(line.front())) line.remove_prefix(1);
        std::size_t n = 0;
        while (n < line.size() && !blank(line[n])) ++n;
        value = number(line.substr(0, n));
        if (!value) return std::nullopt;
        line.remove_prefix(n);
    }
    return value;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // With no newline left, substr takes the rest, so a last line without a newline still
        // counts.
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    // Blank lines after the last record are not records.
    while (!lines.empty() && lines.back().find_first_not_of(" \t\r") == std::string_view::npos)
        lines.pop_back();
    return lines;
}

}  // namespace

station::Result<PcaWeights> parseCorriso(std::string_view text) {
    const auto lines = linesOf(text);
    if (static_cast<int>(lines.size()) != kCorrisoLines)
        return R::failure("corriso.txt holds " + std::to_string(lines.size()) + " lines, not " +
                          std::to_string(kCorrisoLines));
    PcaWeights w;
    for (int i = 0; i < kCorrisoLines; ++i) {
        // For example, i = 13 gives r = 1, j = 1, the weight of channel 1 in component 2; i = 24
        // gives r = 2, j = 0, the header of component 3.
        const int r = i / (kPcaChannels + 1), j = i % (kPcaChannels + 1);  // j = 0: the header
        const auto v = thirdNumber(lines[static_cast<std::size_t>(i)]);
        const std::string where = "corriso.txt line " + std::to_string(i + 1) + ": ";
        if (!v) return R::failure(where + "three numbers expected");
        if (!std::isfinite(*v))
            return R::failure(where + (j == 0 ? "the eigenvalue" : "the weight") +
                              " of component " + std::to_string(r + 1) + " is not a finite number");
        if (j == 0)
            w.eigenvalues[static_cast<std::size_t>(r)] = *v;
        else
            w.weights[static_cast<std::size_t>(r)][static_cast<std::size_t>(j - 1)] = *v;
    }
    return w;
}

station::Result<PcaWeights> readCorriso(const std::filesystem::path& file) {
    // 36 short lines: anything near a megabyte is not a component file.
    std::error_code ec;
    // When the size cannot be found the check is skipped, and opening the file below decides.
    if (const auto size = std::filesystem::file_size(file, ec); !ec && size > (1u << 20))
        return R::failure(file.string() + " is far too long for a component file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return R::failure("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return parseCorriso(text.str());
}

}  // namespace tesmar::analysis
