/*
 * Tests the principal-component tool on its own and as a program. Correlation matrices with known
 * eigenvectors are built as symmetric blocks, written out by corrisText in the viewer's layout,
 * then read back by parseCorrelations and solved by principalComponents, whose three largest
 * components have a fixed sign rule. Number formatting and the 36-line component file are checked
 * exactly. Refused inputs must leave the folder as it was, both for runInFolder and for the child
 * process started from PCA_PROGRAM. The last test feeds the tool the correlation file the viewer
 * writes for a synthetic window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>

#include "common/child_process.h"
#include "common/json_output.h"
#include "tests/compose/window_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/pca/pca_core.h"
#include "viewer/compose/correlation.h"
#include "viewer/display/picture_geometry.h"

namespace {

namespace fs = std::filesystem;
using pca::CorrelationMatrix;
using testing_support::readFile;
using testing_support::TempDir;

// corris.txt for `m` as the viewer writes it: the pairs c <= p, c outer.
std::string corrisText(const CorrelationMatrix& m) {
    std::string text;
    for (int c = 1; c <= 11; ++c)
        for (int p = c; p <= 11; ++p)
            text += std::to_string(c) + " " + std::to_string(p) + " " +
                    pca::fileNumber(m(c - 1, p - 1)) + "\n";
    return text;
}

// Channels 1-3 correlated at 0.9 among themselves, 4-5 at 0.5, 6-7 at -0.3, the rest
// uncorrelated. Eigenvalues 1 + 2(0.9) = 2.8 on (1, 1, 1)/sqrt 3, 1.5 on (1, 1)/sqrt 2,
// 1.3 on (1, -1)/sqrt 2; every other one is at most 1.
CorrelationMatrix blocks() {
    CorrelationMatrix m = CorrelationMatrix::Identity();
    // Channels are 1-based here and both mirror cells are written, so the matrix stays symmetric
    // as the solver expects.
    const auto set = [&](int c, int p, double r) { m(c - 1, p - 1) = m(p - 1, c - 1) = r; };
    set(1, 2, 0.9), set(1, 3, 0.9), set(2, 3, 0.9);
    set(4, 5, 0.5);
    set(6, 7, -0.3);
    return m;
}

void expectWeights(const pca::Component& c, const std::array<double, 11>& expected,
                   const std::string& what) {
    for (std::size_t j = 0; j < 11; ++j)
        EXPECT_NEAR(c.weights[j], expected[j], 1e-12) << what << " channel " << j + 1;
}

TEST(PrincipalComponents, BlockMatrixGivesItsKnownComponents) {
    const auto parsed = pca::parseCorrelations(corrisText(blocks()));
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    // The 1e-14 tolerance holds because fileNumber keeps 15 significant digits, so the round trip
    // through text loses almost nothing.
    EXPECT_TRUE(parsed->isApprox(blocks(), 1e-14));
    const auto c = pca::principalComponents(*parsed);
    ASSERT_TRUE(c.ok()) << c.error();
    // s3 is about 0.57735 and s2 about 0.70711, the unit weights on three and on two equal
    // channels.
    const double s3 = 1 / std::sqrt(3.0), s2 = 1 / std::sqrt(2.0);
    EXPECT_NEAR((*c)[0].eigenvalue, 2.8, 1e-12);
    EXPECT_NEAR((*c)[1].eigenvalue, 1.5, 1e-12);
    EXPECT_NEAR((*c)[2].eigenvalue, 1.3, 1e-12);
    // Each block gives its own component, so the weights outside a block must be zero to 1e-12.
    expectWeights((*c)[0], {s3, s3, s3, 0, 0, 0, 0, 0, 0, 0, 0}, "first");
    expectWeights((*c)[1], {0, 0, 0, s2, s2, 0, 0, 0, 0, 0, 0}, "second");
    // Equal magnitudes: the lower channel is the positive one.
    expectWeights((*c)[2], {0, 0, 0, 0, 0, s2, -s2, 0, 0, 0, 0}, "third");
}

// Whatever sign the solver hands back, the largest-magnitude weight comes out positive, also
// when the channels of the other sign are the majority.
TEST(PrincipalComponents, LargestWeightIsPositive) {
    // One channel anticorrelated at -0.6 with two others that correlate at 0.2: the first
    // eigenvalue is 1.1 + sqrt(0.73) on (a, b, b) with b / a = (1 - lambda) / 1.2.
    const double lambda = 1.1 + std::sqrt(0.73);
    // Worked through: lambda is about 1.954 and ratio about -0.795, so a is about 0.665 and b
    // about -0.528. The lead channel is the largest and positive, and the two others are negative.
    const double ratio = (1 - lambda) / 1.2;
    const double a = 1 / std::sqrt(1 + 2 * ratio * ratio), b = ratio * a;
    struct Case {
        int lead, other1, other2;
    };
    for (const auto& k : {Case{1, 2, 3}, Case{3, 1, 2}, Case{11, 4, 9}}) {
        CorrelationMatrix m = CorrelationMatrix::Identity();
        const auto set = [&](int c, int p, double r) { m(c - 1, p - 1) = m(p - 1, c - 1) = r; };
        set(k.lead, k.other1, -0.6), set(k.lead, k.other2, -0.6), set(k.other1, k.other2, 0.2);
        // The same matrix with the channels in reverse order puts the lead elsewhere again.
        for (const bool reversed : {false, true}) {
            // reverse() flips both rows and columns, so channel c moves to channel 12 - c. The
            // at() lambda below maps a channel to its weight index the same way: channel 11 goes
            // to index 0 when reversed.
            const CorrelationMatrix input = reversed ? CorrelationMatrix(m.reverse()) : m;
            const auto c = pca::principalComponents(input);
            ASSERT_TRUE(c.ok()) << c.error();
            std::array<double, 11> expected{};
            const auto at = [&](int channel) {
                return static_cast<std::size_t>(reversed ? 11 - channel : channel - 1);
            };
            expected[at(k.lead)] = a, expected[at(k.other1)] = b, expected[at(k.other2)] = b;
            EXPECT_NEAR((*c)[0].eigenvalue, lambda, 1e-12);
            expectWeights((*c)[0], expected,
                          "lead " + std::to_string(k.lead) + (reversed ? " reversed" : ""));
        }
    }
}

TEST(PrincipalComponents, NumbersAsTheCorrelationFileWritesThem) {
    // Each number prints as a sign or a space, a mantissa with 14 decimals, E and a signed
    // four-digit exponent. Negative zero prints like zero, with a space.
    const struct {
        double x;
        const char* text;
    } numbers[] = {{0.5, " 5.00000000000000E-0001"},
                   {-0.0001, "-1.00000000000000E-0004"},
                   {1.0, " 1.00000000000000E+0000"},
                   {0.0, " 0.00000000000000E+0000"},
                   {-0.0, " 0.00000000000000E+0000"},
                   {2.8, " 2.80000000000000E+0000"},
                   {11, " 1.10000000000000E+0001"},
                   {9.9999999999999999, " 1.00000000000000E+0001"},
                   {-0.57735026918962573, "-5.77350269189626E-0001"}};
    for (const auto& n : numbers) EXPECT_EQ(pca::fileNumber(n.x), n.text) << n.x;
}

TEST(PrincipalComponents, ComponentFileLayout) {
    pca::Components c;
    // Only a few weights are set; every other weight of the Components value is expected to print
    // as zero.
    c[0].eigenvalue = 2.8, c[1].eigenvalue = 1.5, c[2].eigenvalue = 0.25;
    c[0].weights[0] = 0.6, c[0].weights[10] = -0.8;
    c[2].weights[6] = 1;
    std::istringstream text(pca::formatComponents(c));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // Three components of 12 lines each: a line "k 11 eigenvalue", then "k j weight" for channels
    // 1 to 11. So lines[24] starts the third component and lines[31] is its channel 7.
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines[0], "1 11  2.80000000000000E+0000");
    EXPECT_EQ(lines[1], "1 1  6.00000000000000E-0001");
    EXPECT_EQ(lines[2], "1 2  0.00000000000000E+0000");
    EXPECT_EQ(lines[11], "1 11 -8.00000000000000E-0001");
    EXPECT_EQ(lines[12], "2 11  1.50000000000000E+0000");
    EXPECT_EQ(lines[24], "3 11  2.50000000000000E-0001");
    EXPECT_EQ(lines[31], "3 7  1.00000000000000E+0000");
    EXPECT_EQ(lines[35], "3 11  0.00000000000000E+0000");
}

// Lines in another order, tabs, carriage returns, blank lines, a plus sign and the writer's
// no-data marker on the diagonal all read as the same matrix.
TEST(PrincipalComponents, ReadsTheFileInAnyLayout) {
    const auto valid = corrisText(blocks());
    // Each variant rewrites the valid text in one way, and every variant must still parse to the
    // same block matrix.
    const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> variants{
        {"reversed lines",
         [](std::string t) {
             std::istringstream in(t);
             std::vector<std::string> lines;
             for (std::string l; std::getline(in, l);) lines.push_back(l);
             std::string out;
             for (auto it = lines.rbegin(); it != lines.rend(); ++it) out += *it + "\n";
             return out;
         }},
        {"tabs and CRLF",
         [](std::string t) {
             std::string out;
             for (const char ch : t)
                 out += ch == ' '    ? std::string("\t ")
                        : ch == '\n' ? std::string("\r\n")
                                     : std::string(1, ch);
             return out;
         }},
        {"blank lines, no final newline",
         [](std::string t) {
             // Drops the final newline, so the last pair ends the text without one.
             t.pop_back();
             return "\n  \n" + t;
         }},
        {"plus sign", [](std::string t) { return t.replace(t.find("4 5  5."), 7, "4 5 +5."); }},
        {"flat channel on the diagonal",
         [](std::string t) {
             // The newlines on both sides make the match a whole line, so only the pair 9 9 is
             // replaced; the parsed diagonal must still come out as 1.
             const std::string diagonal = "\n9 9  1.00000000000000E+0000\n";
             return t.replace(t.find(diagonal), diagonal.size(), "\n9 9 -1.00000000000000E-0004\n");
         }},
    };
    for (const auto& [what, change] : variants) {
        const auto m = pca::parseCorrelations(change(valid));
        ASSERT_TRUE(m.ok()) << what << ": " << m.error();
        EXPECT_TRUE(m->isApprox(blocks(), 1e-14)) << what;
    }
}

// Every refusal names its problem and leaves the folder as it was: an old corriso.txt stays,
// and no new or temporary file appears.
TEST(PrincipalComponents, RefusalsWriteNothing) {
    const auto valid = corrisText(blocks());
    // replaced changes the first occurrence only. without cuts the whole line on which the first
    // occurrence of start is found.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = valid;
        return t.replace(t.find(from), from.size(), to);
    };
    const auto without = [&](const std::string& start) {
        const auto at = valid.find(start);
        return valid.substr(0, at) + valid.substr(valid.find('\n', at) + 1);
    };
    const struct {
        const char* what;
        std::optional<std::string> text;  // empty: no corris.txt
        const char* error;
    } cases[] = {
        {"no file", std::nullopt, "corris.txt does not exist"},
        {"empty file", "", "no line for pair 1 1 (66 pairs missing)"},
        {"missing pair", without("2 3 "), "no line for pair 2 3"},
        {"missing diagonal", without("11 11 "), "no line for pair 11 11"},
        {"duplicated pair", valid + "2 3 0.5\n", "line 67: pair 2 3 again (first on line 13)"},
        {"channel 0", replaced("1 2 ", "0 2 "), "line 2: pair 0 2 is outside channels 1 to 11"},
        {"channel 12", replaced("1 11 ", "1 12 "), "pair 1 12 is outside channels 1 to 11"},
        {"higher channel first", replaced("2 3 ", "3 2 "),
         "pair 3 2 is not written lower channel first"},
        {"channel not whole", replaced("1 2 ", "1.0 2 "), "'1.0' is not a channel number"},
        {"word for a value", replaced(" 9.00000000000000E-0001", " abc"), "'abc' is not a number"},
        {"trailing junk", replaced(" 9.00000000000000E-0001", " 0.9x"), "'0.9x' is not a number"},
        {"not a number", replaced(" 9.00000000000000E-0001", " nan"),
         "'nan' is not a finite number"},
        {"infinite", replaced(" 9.00000000000000E-0001", " -inf"), "'-inf' is not a finite number"},
        {"above 1", replaced(" 9.00000000000000E-0001", " 1.5"),
         "coefficient 1.5 of pair 1 2 is outside -1 to 1"},
        {"below -1", replaced("-3.00000000000000E-0001", "-1.0001"),
         "coefficient -1.0001 of pair 6 7"},
        {"two fields", replaced("1 2  9.00000000000000E-0001", "1 2"),
         "line 2: 2 fields where three"},
        {"four fields", replaced("1 2  9.00000000000000E-0001", "1 2 0.9 0.9"), "line 2: 4 fields"},
    };
    // Each case runs twice, once with an old corriso.txt beside the input, to check that a refusal
    // neither creates nor replaces it.
    for (const auto& c : cases) {
        for (const bool oldFile : {false, true}) {
            TempDir dir;
            if (c.text) dir.write("corris.txt", *c.text);
            if (oldFile) dir.write("corriso.txt", "old\n");
            // A listing of the folder taken before the run; it must be identical afterwards, so no
            // temporary file can be left over.
            const auto before = testing_support::namesIn(dir.path());
            const auto r = pca::runInFolder(dir.path());
            ASSERT_FALSE(r.ok()) << c.what;
            EXPECT_NE(r.error().find(c.error), std::string::npos) << c.what << ": " << r.error();
            // Each error must fit on one line, as the program prints it as a single stderr line.
            EXPECT_EQ(r.error().find('\n'), std::string::npos) << c.what;
            EXPECT_EQ(testing_support::namesIn(dir.path()), before) << c.what;
            if (oldFile) {
                EXPECT_EQ(readFile(dir / "corriso.txt"), "old\n") << c.what;
            }
        }
    }
}

// Runs the built program in dir with a 30-second limit. If it cannot start, the failure is
// recorded and an empty ChildOutput is returned, so later checks fail rather than crash.
station::ChildOutput runPca(const fs::path& dir, const std::vector<std::string>& args = {}) {
    auto child = station::ChildProcess::start(PCA_PROGRAM, args, {dir, std::chrono::seconds(30)});
    EXPECT_TRUE(child.ok()) << child.error();
    if (!child) return {};
    return child->wait();
}

TEST(PcaProgram, ExitCodesAndFiles) {
    TempDir dir;
    // Refused: one line on stderr, nothing on stdout, the old file kept.
    dir.write("corriso.txt", "old\n");
    dir.write("corris.txt", corrisText(blocks()) + "1 2 0.3\n");
    auto out = runPca(dir.path());
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "pca: corris.txt line 67: pair 1 2 again (first on line 2)\n");
    EXPECT_EQ(readFile(dir / "corriso.txt"), "old\n");

    // Done: the old file replaced whole, one JSON line, no temporary file left behind.
    dir.write("corris.txt", corrisText(blocks()));
    out = runPca(dir.path());
    EXPECT_EQ(out.exitCode, 0) << out.err;
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(std::count(out.out.begin(), out.out.end(), '\n'), 1);
    const auto json = station::Json::parse(out.out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << out.out;
    EXPECT_EQ(json.value("written", ""), "corriso.txt");
    ASSERT_EQ(json["eigenvalues"].size(), 3u) << out.out;
    EXPECT_NEAR(json["eigenvalues"][0].get<double>(), 2.8, 1e-12);
    // The written file must equal the formatter's output for the same matrix byte for byte, not
    // just parse to the same values.
    EXPECT_EQ(readFile(dir / "corriso.txt"),
              pca::formatComponents(*pca::principalComponents(blocks())));
    EXPECT_EQ(testing_support::namesIn(dir.path()),
              (std::vector<std::string>{"corris.txt", "corriso.txt"}));

    // corriso.txt that cannot be replaced (a folder in its place): refused, the temporary
    // file removed.
    fs::remove(dir / "corriso.txt");
    // Writing into corriso.txt/keep makes corriso.txt a folder, so the final rename onto it cannot
    // succeed.
    dir.write("corriso.txt/keep", "x");
    out = runPca(dir.path());
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << out.err;
    EXPECT_EQ(testing_support::namesIn(dir.path()),
              (std::vector<std::string>{"corris.txt", "corriso.txt"}));
    EXPECT_EQ(readFile(dir / "corriso.txt/keep"), "x");

    // The command line: help, and nothing else.
    out = runPca(dir.path(), {"--help"});
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_NE(out.out.find("corriso.txt"), std::string::npos);
    // Any argument other than --help is refused with exit code 2, including a file name.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--bogus"}, {"corris.txt"}}) {
        out = runPca(dir.path(), args);
        EXPECT_EQ(out.exitCode, 2) << args[0];
        EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << out.err;
    }
}

// The file the viewer writes for a clicked point of a synthetic scene is one the program takes.
TEST(PcaProgram, ReadsTheViewersCorrelationFile) {
    TempDir dir;
    const auto l =
        testing_support::loadWindow(dir, "scene.nat", testing_support::smallStandard(1850, 1860));
    const auto geo = tesmar::display::PictureGeometry::visIr(l.window);
    const auto written =
        tesmar::compose::two_channel_tt_correl(l.scene, l.window, geo, 5, 3, dir / "corris.txt");
    ASSERT_TRUE(written.ok()) << written.error();
    // pca_va must be set before runInFolder is tried on the written file.
    ASSERT_TRUE(written->pca_va);
    const auto r = pca::runInFolder(dir.path());
    ASSERT_TRUE(r.ok()) << r.error();
    // The correlation matrix's trace is 11: three components hold at most that much.
    const double held = (*r)[0].eigenvalue + (*r)[1].eigenvalue + (*r)[2].eigenvalue;
    // With a trace of 11 over 11 eigenvalues, the largest is at least their mean of 1.
    EXPECT_GT((*r)[0].eigenvalue, 1);
    EXPECT_LE(held, 11 + 1e-9);
    EXPECT_GE((*r)[0].eigenvalue, (*r)[1].eigenvalue);
    EXPECT_GE((*r)[1].eigenvalue, (*r)[2].eigenvalue);
    EXPECT_EQ(readFile(dir / "corriso.txt"), pca::formatComponents(*r));
}

}  // namespace
