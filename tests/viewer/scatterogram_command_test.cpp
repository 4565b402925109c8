// tesmar scatterogram: the histogram of a single-channel picture and the triples of a composite,
// and the refusals.

#include <gtest/gtest.h>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "tools/synth/native_writer.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;

// A small scene set only by its bounds; every other field keeps its default.
synth::SyntheticScene patch() {
    synth::SyntheticScene s;
    s.south = 2520;
    s.north = 2615;
    s.east = 1470;
    s.west = 1560;
    return s;
}

}  // namespace

TEST(ScatterogramCommand, HistogramOrTriplesByThePicturesKind) {
    TempDir dir;
    const auto nat = dir.native("patch.nat", patch()).string();
    // The single-channel picture is centred at 10 E 20 N with the sample square at picture cell
    // 40,40; contrast stretching and inversion are turned off.
    const auto single = runTesmar({"scatterogram", nat, "--channel", "9", "--centre", "10", "20",
                                   "--at", "40", "40", "--no-stretch", "--not-inverted"});
    ASSERT_EQ(single.code, 0) << single.err;
    const auto h = jsonOut(single.out);
    EXPECT_EQ(h["kind"], "histogram");
    // 441 is 21 x 21 samples, and every sample lands in exactly one histogram bin, so the bins sum
    // to n.
    EXPECT_EQ(h["n"], 441);
    int total = 0;
    for (const auto& count : h["histogram"]) total += count.get<int>();
    EXPECT_EQ(total, 441);
    EXPECT_GE(h["instability"].get<double>(), 0);
    EXPECT_LE(h["instability"].get<double>(), 99);

    // At the corner 0,0 only 11 x 11 triples remain, which fits a square reaching ten cells each
    // way clipped at the picture's edge.
    const auto composite = runTesmar({"scatterogram", nat, "--kind", "composite", "--rgb", "9", "2",
                                      "1", "--centre", "10", "20", "--at", "0", "0"});
    ASSERT_EQ(composite.code, 0) << composite.err;
    const auto c = jsonOut(composite.out);
    EXPECT_EQ(c["kind"], "composite");
    EXPECT_EQ(c["pixels"].size(), 11u * 11u);
}

// A position far beyond the picture, such as 3000, is a refusal with exit 1. A negative position
// or a missing --at is a bad command line with exit 2.
TEST(ScatterogramCommand, Refusals) {
    TempDir dir;
    const auto nat = dir.native("patch.nat", patch()).string();
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"scatterogram", nat, "--channel", "9", "--centre", "10", "20", "--at", "3000", "10"}, 1},
        {{"scatterogram", (dir / "none.nat").string(), "--channel", "9", "--centre", "10", "20", "--at", "1", "1"}, 1},
        {{"scatterogram", nat, "--channel", "9", "--centre", "10", "20"}, 2},
        {{"scatterogram", nat, "--channel", "9", "--centre", "10", "20", "--at", "-1", "1"}, 2},
    };
    for (const auto& c : cases) {
        const auto run = runTesmar(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_TRUE(saidInOneLine(run)) << run.out << run.err;
    }
}
