// tesmar scatter: the samples' values as `tesmar value` reads them at their grid positions, the
// square clipped to the picture, the selection marked on it, and the refusals.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "tools/synth/native_writer.h"
#include "viewer/display/picture_files.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;

synth::SyntheticScene patternBand() {
    return testing_support::patternBand("XXXXXX-XXXXX");
}

// `tesmar value` of channel k at a grid position.
nlohmann::ordered_json valueAt(const std::string& file, int k, int line, int column) {
    const auto place = jsonOut(
        runTesmar({"nav", "--file", file, "--grid", std::to_string(line), std::to_string(column)})
            .out);
    const auto r = runTesmar({"value", file, "--channel", std::to_string(k), "--lon",
                              place["lon"].dump(), "--lat", place["lat"].dump()});
    EXPECT_EQ(r.code, 0) << r.err;
    return jsonOut(r.out);
}

}  // namespace

TEST(ScatterCommand, SamplesAgreeWithValueAtTheirGridPositions) {
    TempDir dir;
    const auto nat = dir.native("pattern.nat", patternBand()).string();
    const auto out = (dir / "scatter.png").string();
    const auto r = runTesmar({"scatter",  nat,     "--rgb", "9",        "10",  "1",      "--lon",
                              "0",        "--lat", "0",     "--radius", "3",   "--mode", "3",
                              "--select", "0",     "1000",  "-100",     "100", "--out",  out});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    EXPECT_EQ(j["mode"], 3);
    EXPECT_EQ(j["chart_title"], "9-10 (vertical) vs (horizontal) 1");
    EXPECT_EQ(j["title"], "Single Channel 9");
    // A 7 x 7 square, every cell lit and warm.
    EXPECT_EQ(j["lines"][1].get<int>() - j["lines"][0].get<int>(), 6);
    EXPECT_EQ(j["pixels"][1].get<int>() - j["pixels"][0].get<int>(), 6);
    ASSERT_EQ(j["n"], 49);
    ASSERT_EQ(j["samples"].size(), 49u);
    ASSERT_EQ(j["selected"].size(), 49u);

    // A corner sample, read back by `tesmar value` at its grid position.
    for (const std::size_t i : {std::size_t{0}, std::size_t{48}}) {
        const auto& s = j["samples"][i];
        const int line = s[0], pixel = s[1];
        const int channels[3] = {9, 10, 1};
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(s[k + 2].get<double>(),
                        valueAt(nat, channels[k], line, pixel)["value"].get<double>(), 1e-6)
                << "sample " << i << " channel " << channels[k];
        // Mode 3: (vB, vR - vG).
        EXPECT_NEAR(j["points"][i][0].get<double>(), s[4].get<double>(), 1e-9);
        EXPECT_NEAR(j["points"][i][1].get<double>(), s[2].get<double>() - s[3].get<double>(), 1e-9);
    }
    // The pattern varies all three channels together: strongly correlated, so the axis is
    // formed (its x component is 1 by construction).
    EXPECT_GT(j["r_rg"].get<double>(), 0.9);
    ASSERT_TRUE(j["principal"].is_object());
    EXPECT_EQ(j["principal"]["vx"], 1.0);

    // The selection is painted in cyan on the picture.
    const auto picture = tesmar::display::readPng(out);
    ASSERT_TRUE(picture) << picture.error();
    const auto* cell =
        picture->pixel(j["selected"][0][0].get<int>(), j["selected"][0][1].get<int>());
    EXPECT_EQ((std::array<int, 3>{cell[0], cell[1], cell[2]}), (std::array<int, 3>{0, 255, 255}));
}

TEST(ScatterCommand, SquareIsClippedAtThePictureEdge) {
    TempDir dir;
    const auto nat = dir.native("pattern.nat", patternBand()).string();
    const auto r = runTesmar({"scatter", nat, "--rgb", "9", "10", "4", "--at", "1", "2", "--centre",
                              "0", "0", "--radius", "5", "--mode", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    // Cells 0..6 across and 0..7 down: 7 x 8 of the 11 x 11 square lie on the picture, and
    // every sample is one of them.
    const int lines[2] = {j["lines"][0], j["lines"][1]},
              pixels[2] = {j["pixels"][0], j["pixels"][1]};
    EXPECT_EQ(pixels[1] - pixels[0], 6);
    EXPECT_EQ(lines[1] - lines[0], 7);
    ASSERT_GT(j["n"].get<int>(), 0);
    EXPECT_LE(j["n"].get<int>(), 56);
    for (const auto& s : j["samples"]) {
        EXPECT_TRUE(s[0] >= lines[0] && s[0] <= lines[1]) << s;
        EXPECT_TRUE(s[1] >= pixels[0] && s[1] <= pixels[1]) << s;
    }
    EXPECT_TRUE(j["selected"].is_null());
}

TEST(ScatterCommand, RefusesWhatItCannotScatter) {
    TempDir dir;
    const auto nat = dir.native("pattern.nat", patternBand()).string();
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"scatter", nat, "--rgb", "9", "10", "7", "--lon", "0", "--lat", "0"},
         1},  // channel 7 absent
        {{"scatter", nat, "--rgb", "9", "0", "4", "--lon", "0", "--lat", "0"}, 2},   // channel 0
        {{"scatter", nat, "--rgb", "9", "12", "4", "--lon", "0", "--lat", "0"}, 2},  // HRV
        {{"scatter", nat, "--rgb", "9", "10", "4", "--lon", "100", "--lat", "0"},
         1},  // off the disk
        {{"scatter", (dir / "none.nat").string(), "--rgb", "9", "10", "4", "--lon", "0", "--lat",
          "0"},
         1},
        {{"scatter", nat, "--rgb", "9", "10", "4"}, 2},                      // no point
        {{"scatter", nat, "--lon", "0", "--lat", "0"}, 2},                   // no channels
        {{"scatter", nat, "--rgb", "9", "10", "4", "--at", "10", "10"}, 2},  // no --centre
        {{"scatter", nat, "--rgb", "9", "10", "4", "--lon", "0", "--lat", "0", "--mode", "5"}, 2},
        {{"scatter", nat, "--rgb", "9", "10", "4", "--lon", "0", "--lat", "0", "--dust-dots",
          "--natural-dots"},
         2},
    };
    for (const auto& c : cases) {
        const auto run = runTesmar(c.args);
        EXPECT_EQ(run.code, c.code) << c.args[3] << " " << c.args.back() << ": " << run.err;
        EXPECT_TRUE(saidInOneLine(run)) << run.out << run.err;
    }
}
