// tesmar droplet: the square's pixels recomputed from the counts `tesmar value` reads, the
// selection marked on the picture, and the refusals.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "tools/synth/native_writer.h"
#include "viewer/display/picture_files.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/channels.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;

constexpr double kPi = 3.14159265358979323846;

// Plain counts over a patch around 10 E 20 N at noon: a water cloud at about 260 K reflecting
// about a fifth of the sunlight at 3.9 um.
synth::SyntheticScene cloudScene() {
    synth::SyntheticScene s;
    s.south = 2520;
    s.north = 2615;
    s.east = 1470;
    s.west = 1560;
    s.content = synth::Content::Uniform;
    s.uniformCounts[2] = 400;  // channel 3
    s.uniformCounts[3] = 280;  // channel 4
    s.uniformCounts[8] = synth::countForTemperature(s, 9, 260);
    return s;
}

nlohmann::ordered_json valueAt(const std::string& file, int channel, double lon, double lat) {
    const auto r = runTesmar({"value", file, "--channel", std::to_string(channel), "--lon",
                              std::to_string(lon), "--lat", std::to_string(lat)});
    EXPECT_EQ(r.code, 0) << r.err;
    return jsonOut(r.out);
}

}  // namespace

TEST(DropletCommand, PixelsRecomputedFromTheStoredCounts) {
    TempDir dir;
    const auto scene = cloudScene();
    const auto nat = dir.native("cloud.nat", scene).string();
    const auto out = (dir / "drops.png").string();
    const auto run = runTesmar({"droplet", nat, "--lon", "10", "--lat", "20", "--square", "2",
                                "--select", "0", "100", "200", "330", "--out", out});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto j = jsonOut(run.out);
    EXPECT_EQ(j["square"], 20);
    EXPECT_EQ(j["count"], 41 * 41);
    ASSERT_EQ(j["points"].size(), 41u * 41u);
    EXPECT_EQ(j["selected"].size(), 41u * 41u);
    EXPECT_EQ(j["title"], "Single Channel 9");
    EXPECT_EQ(j["chart_title"], "Height (in K, horizontal) versus 3.9 albedo (%)");

    // The counts are the file's, as `tesmar value` reads them at the click.
    const double lon = j["lon"], lat = j["lat"];
    const auto& p = j["points"][0];
    EXPECT_EQ(p["b3"], valueAt(nat, 3, lon, lat)["count"]);
    EXPECT_EQ(p["b4"], valueAt(nat, 4, lon, lat)["count"]);
    EXPECT_EQ(p["b9"], valueAt(nat, 9, lon, lat)["count"]);
    EXPECT_NEAR(p["t"].get<double>(), valueAt(nat, 9, lon, lat)["value"].get<double>(), 1e-6);

    // The reflectance again from the counts: channel 4's radiance less the emission of a black
    // body at t, over the sunlight left at the click's solar zenith angle.
    const double wave4 = 4 * tesmar::channels::waveFac(4);
    const double s = kPi * tesmar::calib::radiance(wave4 * 1e-6, p["t"].get<double>());
    const double measured = (scene.slope[3] * p["b4"].get<double>() + scene.offset[3]) * kPi * 1e7 /
                            (wave4 * wave4);
    const double v = (measured - s) / (8.4e6 * j["mu0"].get<double>() - s);
    EXPECT_NEAR(p["v"].get<double>(), v, 1e-9);
    EXPECT_GT(v, 0);
    EXPECT_LT(v, 1);
    EXPECT_NEAR(j["sza"].get<double>(), std::acos(j["mu0"].get<double>()) * 180 / kPi, 1e-9);
    EXPECT_EQ(p["colour"], nlohmann::ordered_json::array({255, 0, 255}));  // below 273.15 K

    // The selection is painted in the first selection's colour, cyan, inside the red square.
    const auto picture = tesmar::display::readPng(out);
    ASSERT_TRUE(picture) << picture.error();
    const int x = j["x"], y = j["y"];
    const auto* centre = picture->pixel(x, y);
    EXPECT_EQ((std::array<int, 3>{centre[0], centre[1], centre[2]}), (std::array<int, 3>{0, 255, 255}));
}

TEST(DropletCommand, RefusesWhatItCannotChart) {
    TempDir dir;
    auto noChannel4 = cloudScene();
    noChannel4.channels = "XXX-XXXXXXXX";
    const auto nat = dir.native("cloud.nat", cloudScene()).string();
    const auto lacking = dir.native("lacking.nat", noChannel4).string();
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"droplet", lacking, "--lon", "10", "--lat", "20"}, 1},           // no channel 4
        {{"droplet", nat, "--lon", "100", "--lat", "0"}, 1},               // off the disk
        {{"droplet", (dir / "none.nat").string(), "--lon", "10", "--lat", "20"}, 1},
        {{"droplet", nat}, 2},                                             // no point
        {{"droplet", nat, "--at", "10", "10"}, 2},                         // --at without --centre
        {{"droplet", nat, "--lon", "10", "--lat", "20", "--square", "7"}, 2},
        {{"droplet", nat, "--lon", "10", "--lat", "20", "--select", "1", "2"}, 2},
    };
    for (const auto& c : cases) {
        const auto run = runTesmar(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.back() << ": " << run.err;
        EXPECT_TRUE(saidInOneLine(run)) << run.out << run.err;
    }
}
