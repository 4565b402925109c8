// tesmar ozone: the boxes, the grid and its levels as JSON, the picture with --out, the index
// of a place, and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/display/picture_files.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/channels.h"
#include "viewer/scene/navigation.h"

namespace {

using namespace tesmar;
using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;

// Builds the channel 8 wavelength in metres (microns times 1e-6) and returns the Planck radiance
// there at `kelvin`; both Ic and B(T9) below use it.
double ozoneRadiance(double kelvin) {
    return calib::radiance(channels::wavelengthMicrons(8) * 1e-6, kelvin);
}

// Channel 8 from channel 9 as (1 - tau) B(T9) + tau Ic, with a thin layer west of a large
// circle around 13 E 20 N and a thick one inside it, so the index has a slope to contour.
synth::SyntheticScene twoLayerScene() {
    synth::SyntheticScene s;
    s.south = 2500;
    s.north = 2620;
    s.east = 1450;
    s.west = 1580;
    // Every channel starts at 290 K, so channel 9 reads 290 K wherever no plant covers it.
    synth::uniformInfrared(s, 290.0);
    // Ic is the radiance of a 225 K layer, shared by both layers; only tau differs between them.
    const double ic = ozoneRadiance(225);
    // Takes the count channel 9 would store for kelvin9 and reads it back through channel 9's
    // calibration (slope[8], offset[8]), so B is computed from the quantised value the file really
    // holds. It then mixes (1 - tau) B + tau Ic and turns the result back into a channel 8
    // temperature.
    const auto kelvin8 = [&](double kelvin9, double tau) {
        const auto count9 = synth::countForTemperature(s, 9, kelvin9);
        const double b =
            ozoneRadiance(calib::brightnessTemperature(9, {s.slope[8], s.offset[8]}, count9));
        return calib::temperature(channels::wavelengthMicrons(8) * 1e-6, (1 - tau) * b + tau * ic);
    };
    const nav::GeoPoint middle{13, 20};
    constexpr double kRadius = 300, kDisc = 7, kThin = 0.2, kThick = 0.9;
    // uniformCounts[7] is channel 8: the background is the thin layer over 290 K.
    s.uniformCounts[7] = synth::countForTemperature(s, 8, kelvin8(290, kThin));
    // One 300 km plant on channel 8 fills the circle with the thick layer over the same 290 K.
    s.plants.push_back({8, middle.lon, middle.lat, kRadius, kelvin8(290, kThick)});
    // A 0.2 degree grid of 7 km spots where channel 9 drops to 255 K. Each layer thus holds two
    // channel 9 temperatures, 290 and 255, which is what a fit of tau needs.
    for (double lat = 17; lat <= 23; lat += 0.2)
        for (double lon = 7; lon <= 13; lon += 0.2) {
            const double km = *nav::greatCircleKm(middle, {lon, lat});
            // For example, a point 295 km from the middle gives |295 - 300| = 5 < 7 and gets no
            // spot.
            if (std::fabs(km - kRadius) < kDisc) continue;  // a disc astride both layers
            s.plants.push_back({9, lon, lat, kDisc, 255.0});
            s.plants.push_back({8, lon, lat, kDisc, kelvin8(255, km < kRadius ? kThick : kThin)});
        }
    return s;
}

TEST(OzoneCommand, BoxesGridLevelsAndPicture) {
    TempDir dir;
    const auto nat = dir.native("layers.nat", twoLayerScene()).string();
    const auto png = (dir / "ozone.png").string();
    // --lon 10.5 and --lat 20.5 ask for the index at one place, which comes back as "cell".
    const auto r = runTesmar({"ozone", nat, "--centre", "10", "20", "--scope", "1", "--out", png,
                              "--levels", "8", "--seed", "3", "--lon", "10.5", "--lat", "20.5"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    // The keys are compared as a list, so their order in the output is part of what is checked.
    EXPECT_EQ(keys, (std::vector<std::string>{"out", "width", "height", "line", "column", "marks",
                                              "title", "prodnr", "boxes", "imin", "imax", "jmin",
                                              "jmax", "damin", "damax", "levels", "cell"}));
    ASSERT_FALSE(j["boxes"].empty());
    bool thin = false, thick = false;
    for (const auto& b : j["boxes"]) {
        std::vector<std::string> boxKeys;
        for (const auto& [key, value] : b.items()) boxKeys.push_back(key);
        EXPECT_EQ(boxKeys, (std::vector<std::string>{"r", "c", "line", "column", "lon", "lat", "n",
                                                     "tau", "ic", "tc", "index"}));
        const double tau = b["tau"].get<double>();
        // Each planted tau must be recovered within about 0.01 by at least one box; one layer
        // alone fails the check.
        thin = thin || std::fabs(tau - 0.2) < 0.0101;
        thick = thick || std::fabs(tau - 0.9) < 0.0101;
        // The index is bounded by 99 in every box.
        EXPECT_LE(b["index"].get<int>(), 99);
    }
    EXPECT_TRUE(thin && thick) << j["boxes"].dump();
    EXPECT_LT(j["imin"].get<int>(), j["imax"].get<int>());
    EXPECT_LT(j["jmin"].get<int>(), j["jmax"].get<int>());
    EXPECT_LT(j["damin"].get<double>(), j["damax"].get<double>());
    EXPECT_EQ(j["levels"].size(), 8u);
    // Squares, contour lines and the legend (a bar of 256 lines and three texts) are marks.
    EXPECT_GT(j["marks"].get<std::size_t>(), j["boxes"].size() + 259);
    EXPECT_EQ(j["cell"]["lon"], 10.5);
    EXPECT_TRUE(j["cell"]["index"].is_number_integer()) << j["cell"].dump();

    // The fit reads the file's counts, not the picture's bytes: drawn another way, the same.
    const auto plain = runTesmar({"ozone", nat, "--centre", "10", "20", "--scope", "1",
                                  "--no-stretch", "--not-inverted", "--levels", "8"});
    ASSERT_EQ(plain.code, 0) << plain.err;
    // Same boxes without stretch, inversion or --out: the fit does not depend on drawing.
    EXPECT_EQ(jsonOut(plain.out)["boxes"], j["boxes"]);

    const auto picture = display::readPng(png);
    ASSERT_TRUE(picture) << picture.error();
    // The PNG written to --out has the size the JSON reports.
    EXPECT_EQ(picture->width, j["width"].get<int>());
    EXPECT_EQ(picture->height, j["height"].get<int>());
}

TEST(OzoneCommand, NoLevelsTraceNothing) {
    TempDir dir;
    const auto nat = dir.native("layers.nat", twoLayerScene()).string();
    // With no --out and no --lon/--lat, the run still fits boxes but writes and queries nothing.
    const auto r = runTesmar({"ozone", nat, "--centre", "10", "20", "--levels", "0"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    EXPECT_TRUE(j["out"].is_null());
    EXPECT_TRUE(j["levels"].empty());
    // Exactly squares plus the 259 legend marks: zero levels draw no contour line.
    EXPECT_EQ(j["marks"].get<std::size_t>(), j["boxes"].size() + 259);
    EXPECT_FALSE(j.contains("cell"));
}

TEST(OzoneCommand, RefusalsAndBadCommandLines) {
    TempDir dir;
    const auto nat = dir.native("layers.nat", twoLayerScene()).string();
    auto no8 = twoLayerScene();
    // The '-' in the eighth place marks channel 8 as absent from the file.
    no8.channels = "XXXXXXX-XXXX";
    const auto without8 = dir.native("no8.nat", no8).string();
    dir.write("text.nat", "not a Native file\n");
    const auto text = (dir / "text.nat").string();
    const auto missing = (dir / "missing.nat").string();
    // File problems end with code 1, bad command lines with code 2; `says` must appear in stderr.
    const struct {
        std::vector<std::string> args;
        int code;
        std::string says;
    } cases[] = {
        {{without8}, 1, without8 + ": channel 8 is not in this file"},
        {{missing}, 1, missing},
        {{text}, 1, text},
        {{nat, "--levels", "31"}, 2, "number of levels"},
        {{nat, "--lon", "10"}, 2, "--lat"},
        {{nat, "--kind", "composite"}, 2, "--kind"},
        {{nat, "--scope", "6"}, 2, "scope"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"ozone"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Each case gets a valid centre, so only its own arguments can cause the refusal.
        args.insert(args.end(), {"--centre", "10", "20"});
        const auto r = runTesmar(args);
        SCOPED_TRACE(c.args.front() + " " + r.err);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(saidInOneLine(r));
        EXPECT_NE(r.err.find(c.says), std::string::npos);
    }
}

}  // namespace
