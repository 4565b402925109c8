// tesmar pca and the viewer's principal components: the station's pca program is a small
// script the test writes, so the weights are known; what it leaves is checked before any
// picture is made, and a refusal leaves the picture on screen as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "tests/support/viewer_station.h"
#include "tools/synth/native_writer.h"
#include "viewer/display/picture_files.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;

synth::SyntheticScene patternBand() {
    return testing_support::patternBand();
}

// Component r's weight of channel j is r + j / 100, its eigenvalue 4 - r.
double weightOf(int r, int j) {
    // For example, weightOf(2, 5) = 2.05.
    return r + j / 100.0;
}

// Writes 12 lines per component: r = i / 12 + 1 and j = i % 12. When j is 0 the line is "r 11
// e.5", where e = 4 - r, so r = 1 gives "1 11 3.5". The other lines are "r j weight" for j from 1
// to 11. The default of 36 lines gives three complete components, while 35 leaves the last weight
// of component 3 missing.
std::string corriso(int lines = 36) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const int r = i / 12 + 1, j = i % 12;
        char line[64];
        if (j == 0)
            std::snprintf(line, sizeof line, "%d 11 %d.5\n", r, 4 - r);
        else
            std::snprintf(line, sizeof line, "%d %d %.2f\n", r, j, weightOf(r, j));
        text += line;
    }
    return text;
}

// The station's pca: a script that writes `text` as corriso.txt and ends with `code`.
void writePca(const TempDir& station, const std::string& text, int code = 0) {
    // The quoted 'END' marker keeps the shell from expanding anything in `text`. The script's exit
    // status is `code`.
    station.write("pca", "#!/bin/sh\ncat > corriso.txt <<'END'\n" + text + "END\nexit " +
                             std::to_string(code) + "\n");
    // The script needs its execute bit for the command to run it; ASSERT stops the caller's test
    // if chmod fails.
    ASSERT_EQ(::chmod((station / "pca").c_str(), 0755), 0);
}

// Counts the lines of a file; a file that cannot be opened counts 0.
int linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

TEST(PcaCommand, WeightsFromTheStationProgramAndTheBlocksAroundThePoint) {
    TempDir dir;
    const auto nat = dir.native("pattern.nat", patternBand()).string();
    writePca(dir, corriso());
    const auto out = (dir / "pca.png").string();
    const auto r = runTesmar(
        {"pca", nat, "--lon", "0", "--lat", "0", "--dir", dir.path().string(), "--out", out});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    EXPECT_EQ(j.begin().key(), "out");  // the picture's keys first
    EXPECT_EQ(j["title"], "pca ");
    EXPECT_EQ(j["prodnr"], 1);  // the kind of the picture shown before
    EXPECT_TRUE(j["pca_va"].get<bool>());
    // A block of 19 by 19 cells around the point.
    EXPECT_EQ(j["cells"], 19 * 19);
    // The eigenvalues 3.5, 2.5 and 1.5 come from the j == 0 lines of corriso().
    EXPECT_EQ(j["eigenvalues"], nlohmann::ordered_json::parse("[3.5, 2.5, 1.5]"));
    ASSERT_EQ(j["weights"].size(), 3u);
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(j["weights"][c].size(), 11u);
        for (int k = 0; k < 11; ++k)
            EXPECT_DOUBLE_EQ(j["weights"][c][k].get<double>(), weightOf(c + 1, k + 1))
                << c << " " << k;
        // Positive weights on counts that are rarely 0: the block has values, its mean their
        // sum over one more than their number.
        const auto& b = j["blocks"][c];
        EXPECT_GT(b["count"].get<int>(), 1);
        EXPECT_LT(b["min"].get<int>(), b["max"].get<int>());
        EXPECT_DOUBLE_EQ(b["mean"].get<double>(),
                         b["sum"].get<double>() / b["count"].get<double>());
    }
    EXPECT_EQ(j["picture"], nlohmann::ordered_json::parse(R"(["blue", "green", "red"])"));
    // The command leaves corris.txt with 66 lines in the station directory.
    EXPECT_EQ(linesOf(dir / "corris.txt"), 66);
    const auto picture = tesmar::display::readPng(out);
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture->width, j["width"]);
}

TEST(PcaCommand, Refusals) {
    TempDir dir;
    const auto nat = dir.native("pattern.nat", patternBand()).string();
    synth::SyntheticScene no7 = patternBand();
    // The '-' in the seventh place drops channel 7 from the file.
    no7.channels = "XXXXXX-XXXXX";
    const auto without7 = dir.native("no7.nat", no7).string();
    synth::SyntheticScene flat = patternBand();
    flat.content = synth::Content::Uniform;
    // Every count is 300, so the channels have no variance to decompose.
    flat.uniformCounts.fill(300);
    const auto uniform = dir.native("flat.nat", flat).string();
    // The station programs: none, one that exits 1, and one whose output lacks a line.
    TempDir empty;  // a station without pca
    TempDir failing;
    writePca(failing, corriso(), 1);
    TempDir shortFile;
    writePca(shortFile, corriso(35));
    // Only `dir` holds a working pca, so each case below fails for the one reason it names.
    writePca(dir, corriso());
    const std::string station = dir.path().string();
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"pca", (dir / "none.nat").string(), "--lon", "0", "--lat", "0", "--dir", station}, 1},
        {{"pca", without7, "--lon", "0", "--lat", "0", "--dir", station}, 1},
        {{"pca", uniform, "--lon", "0", "--lat", "0", "--dir", station}, 1},  // no variance
        {{"pca", nat, "--lon", "100", "--lat", "0", "--dir", station}, 1},    // off the disk
        {{"pca", nat, "--lon", "0", "--lat", "0", "--dir", empty.path().string()}, 1},
        {{"pca", nat, "--lon", "0", "--lat", "0", "--dir", failing.path().string()}, 1},
        {{"pca", nat, "--lon", "0", "--lat", "0", "--dir", shortFile.path().string()}, 1},
        {{"pca", nat, "--lon", "0", "--lat", "0", "--dir", station, "--kind", "hrv"}, 1},
        {{"pca", nat, "--dir", station}, 2},                      // no point
        {{"pca", nat, "--at", "10", "10", "--dir", station}, 2},  // no --centre
    };
    for (const auto& c : cases) {
        auto args = c.args;
        // Every case asks for x.png; the check after the loop proves that no refusal wrote it.
        args.insert(args.end(), {"--out", (dir / "x.png").string()});
        const auto run = runTesmar(args);
        EXPECT_EQ(run.code, c.code) << c.args[1] << " " << c.args.back() << ": " << run.err;
        EXPECT_TRUE(saidInOneLine(run)) << run.out << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

// What the viewer shows before and after a command.
struct Shown {
    std::vector<std::uint8_t> picture, cells;
    std::string title;
    int prodnr;
    bool operator==(const Shown&) const = default;
};

// Takes a copy of the picture's bytes, the title, prodnr and every value of g's three planes over
// the shown geometry. Comparing two snapshots therefore catches any change to the picture or to
// the data behind it.
Shown shownBy(const tesmar::Viewer& v) {
    Shown s{v.picture.rgb, {}, v.title, v.prodnr};
    for (int p = 0; p < 3; ++p)
        for (int row = 0; row < v.shown.geometry.height; ++row)
            for (int col = 0; col < v.shown.geometry.width; ++col)
                s.cells.push_back(v.g.at(p, row, col));
    return s;
}

TEST(PcaViewer, AFailedRunLeavesThePictureAsItWas) {
    testing_support::ViewerStation f;
    auto& v = f.viewer;
    // Opens the file, shows channel 9 at scope 5 around 0 N 0 E, and builds the picture that every
    // failed run must leave untouched.
    ASSERT_TRUE(v.abrefiche_secre(f.dir.native("pattern.nat", patternBand())));
    v.controls.channel = "9";
    v.controls.scopeSlider = 5;
    v.controls.lon = "0";
    v.controls.lat = "0";
    v.nomcan();
    ASSERT_TRUE(v.geogracr());
    const auto before = shownBy(v);
    std::string nonFinite = corriso();
    // Replaces the weight of component 2, channel 5 with "nan".
    nonFinite.replace(nonFinite.find("2.05"), 4, "nan");
    const struct {
        const char* name;
        std::string corriso;  // empty: no program
        int code;
        const char* says;
    } cases[] = {
        {"35 lines", corriso(35), 0, "35 lines"},
        {"non-finite weight", nonFinite, 0, "not a finite number"},
        {"exit 1", corriso(), 1, "exit code 1"},
        {"no program", "", 0, "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old script is removed first, so the "no program" case really has none and every
        // other case runs its own script.
        std::filesystem::remove(f.dir / "pca");
        if (!c.corriso.empty()) writePca(f.dir, c.corriso, c.code);
        f.host.messages.clear();
        EXPECT_FALSE(v.pca(40, 30));
        // Each refusal produces exactly one message, which names its cause.
        ASSERT_EQ(f.host.messages.size(), 1u);
        EXPECT_NE(f.host.messages[0].find(c.says), std::string::npos) << f.host.messages[0];
        EXPECT_TRUE(shownBy(v) == before);
    }

    writePca(f.dir, corriso());
    tesmar::analysis::PcaReport report;
    // With a working script the run succeeds, and the report carries the weights it parsed.
    ASSERT_TRUE(v.pca(40, 30, &report)) << (f.host.messages.empty() ? "" : f.host.messages.back());
    EXPECT_EQ(f.host.lastStatus(), "pca ");
    // The picture changes, but prodnr keeps the kind shown before, as the command line reports it.
    EXPECT_EQ(v.prodnr, before.prodnr);
    EXPECT_FALSE(shownBy(v) == before);
    // Component 3, channel 11: 3 + 11 / 100 = 3.11.
    EXPECT_DOUBLE_EQ(report.weights.weights[2][10], weightOf(3, 11));

    // A coloured HRV picture is not decomposed, and stays.
    v.prodnr = 4;
    const auto hrv = shownBy(v);
    f.host.messages.clear();
    EXPECT_FALSE(v.pca(40, 30));
    EXPECT_EQ(f.host.messages.size(), 1u);
    // The refusal leaves the HRV picture exactly as it was.
    EXPECT_TRUE(shownBy(v) == hrv);
}

}  // namespace
