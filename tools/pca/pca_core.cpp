/*
 * Turns the text of corris.txt into corriso.txt in separate steps. parseCorrelations fills a
 * symmetric 11-by-11 matrix that starts as the identity, refusing any file that breaks the line
 * rules. principalComponents runs Eigen's self-adjoint solver and keeps the three strongest
 * eigenvectors with a fixed sign. formatComponents writes them in fileNumber's fixed-width
 * notation. runInFolder chains these steps and writes only after all of them succeed; every
 * refusal comes back as a Result message naming the cause.
 */
#include "tools/pca/pca_core.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"

namespace pca {

namespace fs = std::filesystem;

namespace {

// Far more than 66 lines of any spacing; a larger file is not a correlation file and is not
// read into memory.
constexpr std::uintmax_t kLargestFile = 64 * 1024;

// The file's 15 significant digits can round a perfect correlation a hair past 1.
constexpr double kRoundingSlack = 1e-12;

// Splits on runs of spaces and tabs only. Leading, trailing and repeated separators give no empty
// fields, so "  1\t 2  0.5 " gives exactly three fields.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Succeeds only if from_chars consumed the whole field, so "3x" and "3.0" fail, as does a value
// too large for an int.
bool wholeInt(std::string_view s, int& value) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc{} && end == s.data() + s.size();
}

bool wholeNumber(std::string_view s, double& value) {
    // from_chars takes no plus sign; a hand-edited file may carry one.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc{} && end == s.data() + s.size();
}

// Echoes at most 40 characters and marks a cut with "...", so a long stray field still gives a
// short message.
std::string quoted(std::string_view s) {
    std::string out = "'";  // built step by step: GCC 12 warns falsely on "'" + string&&
    out += s.substr(0, 40);
    out += s.size() > 40 ? "...'" : "'";
    return out;
}

std::string pairName(int c, int p) {
    return std::to_string(c) + " " + std::to_string(p);
}

}  // namespace

station::Result<CorrelationMatrix> parseCorrelations(std::string_view text) {
    using R = station::Result<CorrelationMatrix>;
    const std::string file = kCorrelationFile;
    CorrelationMatrix m = CorrelationMatrix::Identity();
    // The line of each pair, 0 while none has been read.
    std::array<std::array<int, kChannels + 1>, kChannels + 1> seenOn{};
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // On a last line without a newline, find gives npos and min clamps it to the end, so that
        // line is read too. pos then passes the end and the loop stops.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Dropping a trailing CR makes CRLF files parse the same as LF files.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string where = file + " line " + std::to_string(lineNumber) + ": ";

        const auto fields = fieldsOf(line);
        if (fields.empty()) continue;  // a blank line holds no pair
        if (fields.size() != 3)
            return R::failure(where + std::to_string(fields.size()) +
                              " fields where three (c p r) belong");
        int c = 0, p = 0;
        if (!wholeInt(fields[0], c))
            return R::failure(where + quoted(fields[0]) + " is not a channel number");
        if (!wholeInt(fields[1], p))
            return R::failure(where + quoted(fields[1]) + " is not a channel number");
        if (c < 1 || c > kChannels || p < 1 || p > kChannels)
            return R::failure(where + "pair " + pairName(c, p) + " is outside channels 1 to 11");
        if (c > p)
            return R::failure(where + "pair " + pairName(c, p) +
                              " is not written lower channel first");
        // Only pairs with c <= p get here, so each unordered pair has exactly one slot. A repeat
        // is refused even if it carries the same coefficient.
        auto& first = seenOn[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)];
        if (first != 0)
            return R::failure(where + "pair " + pairName(c, p) + " again (first on line " +
                              std::to_string(first) + ")");
        first = lineNumber;

        double r = 0;
        if (!wholeNumber(fields[2], r))
            return R::failure(where + quoted(fields[2]) + " is not a number");
        if (!std::isfinite(r))
            return R::failure(where + quoted(fields[2]) + " is not a finite number");
        // For example, 1.000000000000001 passes and is clamped to 1 below, while 1.01 is refused.
        if (std::fabs(r) > 1 + kRoundingSlack)
            return R::failure(where + "coefficient " + std::string(fields[2]) + " of pair " +
                              pairName(c, p) + " is outside -1 to 1");
        // A diagonal line is checked and counted, but its value is dropped, so the identity's 1
        // stays. Each off-diagonal value is written to both halves, keeping the matrix symmetric
        // for the self-adjoint solver.
        if (c != p) m(c - 1, p - 1) = m(p - 1, c - 1) = std::clamp(r, -1.0, 1.0);
    }
    int missing = 0;
    std::string firstMissing;
    for (int c = 1; c <= kChannels; ++c)
        for (int p = c; p <= kChannels; ++p)
            if (seenOn[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)] == 0 &&
                missing++ == 0)
                firstMissing = pairName(c, p);
    if (missing > 0)
        return R::failure(file + " has no line for pair " + firstMissing +
                          (missing > 1 ? " (" + std::to_string(missing) + " pairs missing)" : ""));
    return m;
}

station::Result<Components> principalComponents(const CorrelationMatrix& m) {
    using R = station::Result<Components>;
    const Eigen::SelfAdjointEigenSolver<CorrelationMatrix> solver(m);
    if (solver.info() != Eigen::Success)
        return R::failure("the eigen decomposition did not converge");
    // Eigenvalues come in increasing order: the last columns are the strongest components.
    Components out;
    for (int k = 0; k < kComponents; ++k) {
        // k = 0 takes column 10 (the largest eigenvalue) and k = 2 takes column 8.
        const int column = kChannels - 1 - k;
        auto& component = out[static_cast<std::size_t>(k)];
        component.eigenvalue = solver.eigenvalues()(column);
        const auto v = solver.eigenvectors().col(column);
        if (!std::isfinite(component.eigenvalue) || !v.allFinite())
            return R::failure("the eigen decomposition gave a value that is not finite");
        // An eigenvector's sign is arbitrary; pin it so reruns and other solvers agree. Weights
        // equal in magnitude up to rounding leave the choice to the lowest channel.
        const double largest = v.cwiseAbs().maxCoeff();
        int lead = 0;
        while (std::fabs(v(lead)) < largest * (1 - 1e-9)) ++lead;
        const double sign = v(lead) < 0 ? -1.0 : 1.0;
        for (int j = 0; j < kChannels; ++j) {
            const double w = sign * v(j);
            component.weights[static_cast<std::size_t>(j)] = w == 0 ? 0.0 : w;  // no negative zero
        }
    }
    return out;
}

std::string fileNumber(double x) {
    if (!std::isfinite(x)) x = 0;  // never written: the decomposition refuses such values
    int exponent = 0;
    double m = std::fabs(x);
    if (m != 0) {
        // For example, x = -0.0123 gives exponent -2 and m = 1.23, printed as
        // "-1.23000000000000E-0002".
        exponent = static_cast<int>(std::floor(std::log10(m)));
        m /= std::pow(10.0, exponent);
        // log10 can land a hair either side of a power of ten, and rounding to 14 decimals can
        // carry into the next one: keep the leading digit in 1 .. 9.
        if (m < 1) {
            m *= 10;
            --exponent;
        }
        // For example, m = 9.999999999999999 would print as 10.00000000000000. Here round(m*1e14)
        // reaches 1e15, so m becomes 0.9999999999999999, which prints as 1.00000000000000 with the
        // exponent raised by one.
        if (std::round(m * 1e14) >= 1e15) {
            m /= 10;
            ++exponent;
        }
    }
    // The 23 characters and the terminator fit easily. Any finite double's exponent, at most 308
    // in magnitude, fits the four digits.
    char out[48];
    std::snprintf(out, sizeof out, "%c%.14fE%c%04d", x < 0 ? '-' : ' ', m, exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    return out;
}

std::string formatComponents(const Components& components) {
    std::string text;
    for (int k = 0; k < kComponents; ++k) {
        const auto& component = components[static_cast<std::size_t>(k)];
        const std::string r = std::to_string(k + 1);
        // The component's first line carries r, then the channel count, then the eigenvalue; its
        // eleven weight lines follow.
        text += r + " " + std::to_string(kChannels) + " " + fileNumber(component.eigenvalue) + "\n";
        for (int j = 1; j <= kChannels; ++j)
            text += r + " " + std::to_string(j) + " " +
                    fileNumber(component.weights[static_cast<std::size_t>(j - 1)]) + "\n";
    }
    return text;
}

station::Result<Components> runInFolder(const fs::path& dir) {
    using R = station::Result<Components>;
    const auto input = dir / kCorrelationFile;
    std::error_code ec;
    if (!fs::exists(input, ec)) return R::failure(input.string() + " does not exist");
    if (!fs::is_regular_file(input, ec)) return R::failure(input.string() + " is not a file");
    const auto size = fs::file_size(input, ec);
    if (ec) return R::failure("cannot read " + input.string());
    if (size > kLargestFile)
        return R::failure(input.string() + " is too large to be a correlation file");
    std::ifstream in(input, std::ios::binary);
    std::ostringstream text;
    // For an empty file, streaming rdbuf inserts nothing and sets failbit, so size 0 is excused.
    // The empty text is then refused by the parser with all 66 pairs missing.
    if (!(in && text << in.rdbuf()) && size > 0) return R::failure("cannot read " + input.string());

    const auto matrix = parseCorrelations(text.str());
    if (!matrix) return R::failure(matrix.error());
    auto components = principalComponents(*matrix);
    // A failure passes straight through, since it already has the return type.
    if (!components) return components;
    const auto body = formatComponents(*components);
    // Reached only after every check has passed, so a refusal leaves an existing corriso.txt as it
    // was. Replace lets a successful run overwrite it.
    const auto written = station::writeFileAtomically(
        dir / kComponentFile,
        [&](std::ostream& out) {
            out << body;
            return true;
        },
        station::IfExists::Replace);
    if (!written) return R::failure(written.error());
    return components;
}

}  // namespace pca
