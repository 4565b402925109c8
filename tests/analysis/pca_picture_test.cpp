#include "viewer/analysis/pca_picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "tests/support/temp_dir.h"
#include "viewer/analysis/pca_program.h"
#include "viewer/scene/native_scene.h"

namespace {

using namespace tesmar;
using namespace tesmar::analysis;
using testing_support::TempDir;

// A file of the test's making, with a small window of stored lines 2 .. 8 and pixels
// 1850 .. 1869 at the given scope.
struct Loaded {
    NativeScene scene;
    DataWindow window;
};

Loaded load(const TempDir& dir, const synth::SyntheticScene& s, int degra = 1) {
    auto scene = readNativeHeader(dir.native("scene.nat", s));
    EXPECT_TRUE(scene.ok()) << scene.error();
    DataWindow w;
    w.fil = 2, w.lal = 9, w.fic = 1850, w.lac = 1870, w.degra = degra;
    return {*scene, w};
}

// Weights with halves, so that ties to even matter, and of both signs.
PcaWeights someWeights() {
    PcaWeights w;
    for (std::size_t j = 0; j < kPcaChannels; ++j) {
        w.weights[0][j] = 0.5;
        w.weights[1][j] = -0.25 * static_cast<double>(j) + 1.0;
        w.weights[2][j] = j % 2 ? 1.5 : -0.75;
    }
    w.eigenvalues = {6, 3, 1};
    return w;
}

TEST(PcaPicture, ComponentsAreRoundedWeightedSumsOfTheRawCounts) {
    TempDir dir;
    // Weights far beyond those of a correlation matrix take another way through the sums.
    auto large = someWeights();
    large.weights[1][3] = -250.5;
    large.weights[2][10] = 1e5;
    for (const auto& [degra, weights] :
         {std::pair{1, someWeights()}, std::pair{2, someWeights()}, std::pair{1, large}}) {
        SCOPED_TRACE(degra);
        const auto l = load(dir, testing_support::smallStandard(1, 20), degra);
        display::Raster g;
        display::WorkPlane fx;
        fx.at(1, 500, 500) = 77;  // an older picture's value, cleared
        const auto p = pcaPicture(l.scene, l.window, weights, 3, 2, g, fx);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(fx.at(1, 500, 500), 0);
        const int rows = (l.window.lal - l.window.fil - 1) / degra + 1;
        const int cols = (l.window.lac - l.window.fic - 1) / degra + 1;
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < cols; ++col)
                for (std::size_t r = 0; r < kPcaComponents; ++r) {
                    double sum = 0;
                    for (int j = 1; j <= kPcaChannels; ++j)
                        sum += std::nearbyint(
                            synth::patternCount(j, 2 + row * degra, 1850 + col * degra) *
                            weights.weights[r][static_cast<std::size_t>(j - 1)]);
                    ASSERT_EQ(fx.at(static_cast<int>(r), row, col), sum)
                        << row << " " << col << " " << r;
                    // Component 1 in blue, 2 in green, 3 in red.
                    EXPECT_EQ(g.at(2 - static_cast<int>(r), row, col), pcaByte(sum, p.blocks[r]));
                }
        // Nothing outside the window is drawn.
        EXPECT_EQ(g.at(0, rows, 0), 1);
        EXPECT_EQ(g.at(0, 0, cols), 1);
    }
}

TEST(PcaPicture, BlockAroundThePointTakesTheNonZeroValues) {
    TempDir dir;
    const auto l = load(dir, testing_support::smallStandard(1, 20));
    display::Raster g;
    display::WorkPlane fx;
    const auto p = pcaPicture(l.scene, l.window, someWeights(), 10, 3, g, fx);
    ASSERT_TRUE(p.ok) << p.error;
    // At full resolution the block of 18 either side holds the whole 7 x 20 window.
    for (int r = 0; r < kPcaComponents; ++r) {
        PcaBlock own;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 20; ++col)
                if (const int v = fx.at(r, row, col); v != 0) {
                    own.min = std::min(own.min, v), own.max = std::max(own.max, v);
                    own.sum += v;
                    ++own.count;
                }
        const auto& b = p.blocks[static_cast<std::size_t>(r)];
        EXPECT_EQ(b.min, own.min);
        EXPECT_EQ(b.max, own.max);
        EXPECT_EQ(b.sum, own.sum);
        EXPECT_EQ(b.count, own.count);
        EXPECT_DOUBLE_EQ(b.mean, static_cast<double>(own.sum) / own.count);
    }

    // By hand: zeros stay out, negative values count, the mean divides by one more than the
    // values, and the block ends 18 lines and pixels from the point.
    display::WorkPlane hand;
    DataWindow w;
    w.fil = 100, w.lal = 200, w.fic = 100, w.lac = 200;
    hand.at(0, 50, 50) = 100;
    hand.at(0, 51, 50) = 200;
    hand.at(0, 50, 32) = -60;   // 18 pixels away
    hand.at(0, 50, 31) = 5000;  // 19 pixels away
    hand.at(0, 69, 50) = 5000;  // 19 lines away
    const auto b = pcaBlock(hand, w, 0, 150, 150);
    EXPECT_EQ(b.min, -60);
    EXPECT_EQ(b.max, 200);
    EXPECT_EQ(b.sum, 240);
    EXPECT_EQ(b.count, 4);
    EXPECT_DOUBLE_EQ(b.mean, 60.0);
    hand.at(0, 50, 32) = 0;
    EXPECT_DOUBLE_EQ(pcaBlock(hand, w, 0, 150, 150).mean, 100.0);  // 100 and 200: 300 / 3
}

TEST(PcaPicture, LogisticStretch) {
    PcaBlock b;
    b.min = 100, b.max = 300, b.mean = 200;
    const struct {
        double v;
        int byte;
    } cases[] = {
        {200, 127},               // the mean: trunc(127.5)
        {300, 224},               // 255 / (1 + e^-2)
        {100, 30},                // 255 / (1 + e^2)
        {0, 4},                   // zero is stretched like any other value
        {1e12, 255}, {-1e12, 0},  // exp overflows: no division by infinity trouble
    };
    for (const auto& c : cases) EXPECT_EQ(pcaByte(c.v, b), c.byte) << c.v;
    PcaBlock flat;
    flat.min = flat.max = 50, flat.mean = 50;
    EXPECT_EQ(pcaByte(50, flat), 0);
    EXPECT_EQ(pcaByte(7, PcaBlock{}), 0);  // no value in the block: max below min

    // Equal counts everywhere: every component is flat, so the picture is black.
    TempDir dir;
    synth::SyntheticScene s = testing_support::smallStandard(1, 20);
    s.content = synth::Content::Uniform;
    s.uniformCounts = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 50, 0};
    const auto l = load(dir, s);
    display::Raster g;
    display::WorkPlane fx;
    const auto p = pcaPicture(l.scene, l.window, someWeights(), 0, 0, g, fx);
    ASSERT_TRUE(p.ok) << p.error;
    for (int plane = 0; plane < 3; ++plane)
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 20; ++col) ASSERT_EQ(g.at(plane, row, col), 0);
}

TEST(PcaPicture, RefusedWithoutTouchingTheRaster) {
    TempDir dir;
    synth::SyntheticScene s = testing_support::smallStandard(1, 20);
    s.channels = "XXXXXXXXXX-X";  // no channel 11
    const auto l = load(dir, s);
    DataWindow empty = l.window;
    empty.lal = empty.fil;
    for (const auto& window : {l.window, empty}) {
        display::Raster g;
        display::WorkPlane fx;
        fx.at(0, 0, 0) = 5;
        const auto p = pcaPicture(l.scene, window, someWeights(), 0, 0, g, fx);
        EXPECT_FALSE(p.ok);
        EXPECT_FALSE(p.error.empty());
        EXPECT_EQ(g.at(0, 0, 0), 1);
        EXPECT_EQ(fx.at(0, 0, 0), 5);
    }
}

// A good component file: component r's weights are r + j / 100, its eigenvalue 4 - r.
std::string corriso(int lines = kCorrisoLines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const int r = i / 12 + 1, j = i % 12;
        text += std::to_string(r) + " " + (j ? std::to_string(j) : "11") + " " +
                (j ? std::to_string(r) + "." + (j < 10 ? "0" : "") + std::to_string(j) + "E+00"
                   : std::to_string(4 - r)) +
                "\n";
    }
    return text;
}

TEST(PcaRun, RunsTheStationProgramAndChecksWhatItLeaves) {
    const std::string good = corriso();
    std::string nonFinite = good;
    nonFinite.replace(nonFinite.find("2.05E+00"), 8, "nan");
    const struct {
        const char* name;
        std::string script;  // empty: no program
        const char* says;    // empty: accepted
    } cases[] = {
        {"good", "cat > corriso.txt <<'END'\n" + good + "END\n", ""},
        {"35 lines", "cat > corriso.txt <<'END'\n" + corriso(35) + "END\n", "35 lines, not 36"},
        {"non-finite weight", "cat > corriso.txt <<'END'\n" + nonFinite + "END\n", "line 18"},
        {"exit 1", "cat > corriso.txt <<'END'\n" + good + "END\necho broken >&2\nexit 1\n",
         "exit code 1 (broken)"},
        {"hangs", "exec sleep 30\n", "did not finish within 0.3 s"},
        {"no file", "exit 0\n", "left no corriso.txt"},
        {"no program", "", "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("corris.txt", "1 1  1.00000000000000E+0000\n");
        dir.write("corriso.txt", good);  // a previous run's: never read again
        if (!c.script.empty()) {
            dir.write("pca", "#!/bin/sh\n" + c.script);
            ASSERT_EQ(::chmod((dir / "pca").c_str(), 0755), 0);
        }
        const auto r = runPcaProgram(dir.path(), std::chrono::milliseconds(300));
        if (*c.says == '\0') {
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(r->eigenvalues, (std::array<double, 3>{3, 2, 1}));
            EXPECT_DOUBLE_EQ(r->weights[0][0], 1.01);
            EXPECT_DOUBLE_EQ(r->weights[1][4], 2.05);
            EXPECT_DOUBLE_EQ(r->weights[2][10], 3.11);
        } else {
            ASSERT_FALSE(r);
            EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
        }
    }
}

TEST(PcaRun, ComponentFileLayout) {
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {corriso(), true},
        {corriso() + "\n\n", true},  // blank lines after the last record
        {corriso(37), false},
        {"1 11\n" + corriso().substr(corriso().find('\n') + 1), false},  // two numbers
        {"1 11 3 extra words\r\n" + corriso().substr(corriso().find('\n') + 1), true},
        {"1 11 inf\n" + corriso().substr(corriso().find('\n') + 1), false},
    };
    for (const auto& c : cases) EXPECT_EQ(parseCorriso(c.text).ok(), c.ok) << c.text.substr(0, 40);
}

}  // namespace
