// tesmar dust and dust-layer: the pixel's temperatures and place as `tesmar value` reads them,
// the fit's trace, the area's results file and painted picture, and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/display/picture_files.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::TempDir;

// A plain ground at 290 K with a thick plume around 10 E 20 N: warm ground, a ring of
// negative T9 - T10, a cold core.
synth::SyntheticScene plumeScene() {
    // The stored rectangle runs over rows 2520 to 2615 and columns 1470 to 1560, the same patch
    // the droplet test uses around 10 E 20 N.
    synth::SyntheticScene s;
    s.south = 2520;
    s.north = 2615;
    s.east = 1470;
    s.west = 1560;
    // Every infrared channel starts at 290 K; the discs below then put their own temperatures on
    // channels 7, 9 and 10 only.
    synth::uniformInfrared(s, 290.0);
    const struct {
        double radiusKm, t7, t9, t10;
    } discs[] = {{300, 296, 300, 298}, {40, 292, 294, 296}, {15, 272, 279.5, 280}};
    // Each disc is centred on 10 E 20 N and listed widest first. At 40 km, T9 - T10 = 294 - 296 =
    // -2 K, which makes the negative ring. The 15 km core is the coldest disc in all three
    // channels.
    for (const auto& d : discs) {
        s.plants.push_back({7, 10, 20, d.radiusKm, d.t7});
        s.plants.push_back({9, 10, 20, d.radiusKm, d.t9});
        s.plants.push_back({10, 10, 20, d.radiusKm, d.t10});
    }
    return s;
}

// Takes lon and lat as the very strings handed to `dust`, so both commands parse identical text.
// It returns the "value" field and, when where is given, the whole reply, so line and column can
// be compared too.
double valueAt(const std::string& file, int channel, const std::string& lon, const std::string& lat,
               nlohmann::ordered_json* where = nullptr) {
    const auto r = runTesmar(
        {"value", file, "--channel", std::to_string(channel), "--lon", lon, "--lat", lat});
    EXPECT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    if (where) *where = j;
    return j["value"].get<double>();
}

TEST(DustCommand, PixelAgreesWithValueAndTheTraceWithTheSteps) {
    TempDir dir;
    const auto nat = dir.native("plume.nat", plumeScene()).string();
    const struct {
        std::vector<std::string> args;
        const char* lon;
        const char* lat;
    } cases[] = {
        {{}, "10", "20"},
        {{"--centre", "10.3", "20.2", "--old-td"}, "10.1", "19.95"},  // off the picture's centre
        {{"--kind", "composite", "--rgb", "9", "10", "7"}, "9.9", "20.05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lon) + " " + c.lat);
        // The fixed seed makes the fit repeatable. The case's own options go after the common
        // ones.
        std::vector<std::string> args{"dust", nat,       "--lon",  c.lon, "--lat",
                                      c.lat,  "--trace", "--seed", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = runTesmar(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const auto j = jsonOut(r.out);
        nlohmann::ordered_json value;
        // The reply of channel 9 is kept so that the pixel's line and column can be checked
        // against what `value` found.
        EXPECT_DOUBLE_EQ(j["t9c"].get<double>(), valueAt(nat, 9, c.lon, c.lat, &value));
        EXPECT_DOUBLE_EQ(j["t7c"].get<double>(), valueAt(nat, 7, c.lon, c.lat));
        EXPECT_DOUBLE_EQ(j["t10c"].get<double>(), valueAt(nat, 10, c.lon, c.lat));
        EXPECT_EQ(j["line"], value["line"]);
        EXPECT_EQ(j["column"], value["column"]);
        // No --out and no --area were given, so nothing is written and "out" stays null.
        EXPECT_TRUE(j["out"].is_null());
        EXPECT_TRUE(j["detected"].get<bool>());

        const auto& trace = j["trace"];
        // There is one trace entry for each iteration. The first entry must start from the
        // reported initial guesses th0, td0 and tg0.
        ASSERT_EQ(trace.size(), j["iterations"].get<std::size_t>());
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace[0]["th"], j["th0"]);
        EXPECT_EQ(trace[0]["td"], j["td0"]);
        EXPECT_EQ(trace[0]["tg"], j["tg0"]);
        EXPECT_EQ(trace[0]["sig_s9"], 0.3);
        // Point mode: TD +1 K x 3, size +0.01 x 0.4, TH +0.07 x k, TG +0.8 K x 1; p = 0.01.
        const double flat = (j["tmax"].get<double>() - j["tdmin"].get<double>()) /
                            (j["tmax"].get<double>() - j["tmin"].get<double>() + 0.001);
        // flat places tdmin between tmin and tmax, and the 0.001 keeps the divisor non-zero when
        // tmax equals tmin. For example, tmax 300, tmin 280 and tdmin 298 give 2 / 20.001 ≈ 0.1,
        // so TH's factor k is 2; with tdmin 282 flat ≈ 0.9 and k is 1.
        const double k = flat <= 0.2 ? 2 : 1;
        const struct {
            const char* key;
            double delta, factor;
        } steps[] = {{"td", 1, 3}, {"s", 0.01, 0.4}, {"th", 0.07, k}, {"tg", 0.8, 1}};
        // Each step is rebuilt as -cost * delta / (perturbed - cost) * factor * p. For example,
        // cost 4, a TD-perturbed cost of 5 and delta 1 give -4 / 1 * 3 * 0.01 = -0.12. A
        // perturbation that leaves the cost unchanged gives a step of 0.
        for (std::size_t i = 0; i < trace.size(); ++i) {
            const auto& it = trace[i];
            const double cost = it["cost"].get<double>();
            for (const auto& s : steps) {
                const double perturbed = it["costs"][s.key].get<double>();
                const double expected =
                    perturbed == cost ? 0 : -cost * s.delta / (perturbed - cost) * s.factor * 0.01;
                // The tolerance is relative, so a zero step must be exactly zero.
                EXPECT_NEAR(it["steps"][s.key].get<double>(), expected, 1e-12 * std::fabs(expected))
                    << i << s.key;
            }
            // The next iteration's TD is this TD plus its step, never below 180 K.
            if (i + 1 < trace.size()) {
                EXPECT_DOUBLE_EQ(
                    trace[i + 1]["td"].get<double>(),
                    std::max(180.0, it["td"].get<double>() + it["steps"]["td"].get<double>()));
            }
        }
        // A converged fit must give a class of at least 1 and no reason. An unconverged one names
        // no_convergence.
        if (j["converged"].get<bool>()) {
            EXPECT_GE(j["class"].get<int>(), 1);
            EXPECT_TRUE(j["reason"].is_null());
        } else {
            EXPECT_EQ(j["reason"], "no_convergence");
        }
    }
}

TEST(DustCommand, AreaRewritesTheResultsAndPaintsThePicture) {
    TempDir dir;
    const auto nat = dir.native("plume.nat", plumeScene()).string();
    // This leftover line is not seven numbers, so the per-line checks below fail if the command
    // appends to the file instead of rewriting it.
    dir.write("station/results_dust.txt", "from an earlier click\n");
    const auto png = (dir / "painted.png").string();
    const auto r = runTesmar({"dust", nat, "--lon", "10", "--lat", "20", "--area", "1", "--dir",
                              (dir / "station").string(), "--out", png, "--seed", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    EXPECT_EQ(j["out"], png);
    EXPECT_EQ(j["points"], 121);
    // Every point of the area is counted exactly once: computed, off the picture, or off the disk.
    EXPECT_EQ(j["points"].get<int>(),
              j["computed"].get<int>() + j["off_picture"].get<int>() + j["off_disk"].get<int>());
    EXPECT_EQ(j["computed"], 121);  // the picture covers the square, on the disk

    std::istringstream lines(testing_support::readFile(dir / "station" / "results_dust.txt"));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        std::istringstream fields(line);
        int numbers = 0;
        // size minus the position of '.' is 3 only when exactly two digits follow the point; for
        // example "290.15" has size 6 and '.' at 3.
        for (std::string f; fields >> f; ++numbers) EXPECT_EQ(f.size() - f.find('.'), 3u) << line;
        EXPECT_EQ(numbers, 7) << line;
        // A run of four blanks would mean wider padding than the three blanks between fields.
        EXPECT_EQ(line.find("    "), std::string::npos) << "three blanks apart: " << line;
    }
    // The file holds exactly as many lines as the reply says were written.
    EXPECT_EQ(count, j["written"].get<int>());

    const auto picture = tesmar::display::readPng(png);
    ASSERT_TRUE(picture) << picture.error();
    ASSERT_FALSE(j["pixels"].empty());
    // The class must be one of the six listed. The colour follows thickness: for example th 1.5 is
    // at or above 0.9133 and below 2.0333, so yellow 255,255,0.
    for (const auto& p : j["pixels"]) {
        const double th = p["th"].get<double>();
        const int c = p["class"].get<int>();
        EXPECT_TRUE(c == 1 || c == 3 || c == 5 || c == 6 || c == 8 || c == 10) << c;
        // By thickness: green, yellow, red, blue.
        const std::array<std::uint8_t, 3> colour =
            th < 0.9133   ? std::array<std::uint8_t, 3>{0, 128, 0}
            : th < 2.0333 ? std::array<std::uint8_t, 3>{255, 255, 0}
            : th < 4.3667 ? std::array<std::uint8_t, 3>{255, 0, 0}
                          : std::array<std::uint8_t, 3>{0, 0, 255};
        // The painted pixel is read at the x and y the reply gives for that point.
        const auto* rgb = picture->pixel(p["x"].get<int>(), p["y"].get<int>());
        EXPECT_EQ((std::array<std::uint8_t, 3>{rgb[0], rgb[1], rgb[2]}), colour) << p.dump();
    }
}

// Exit 1 covers files, places and channels the command cannot use; exit 2 covers malformed or
// out-of-range options.
TEST(DustCommand, RefusalsAndBadCommandLines) {
    TempDir dir;
    const auto nat = dir.native("plume.nat", plumeScene()).string();
    auto no7 = plumeScene();
    no7.channels = "XXXXXX-XXXXX";
    const auto without7 = dir.native("no7.nat", no7).string();
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"dust", nat, "--lon", "120", "--lat", "0"}, 1, "not on the Earth's disk"},
        {{"dust", nat, "--lon", "10", "--lat", "22", "--centre", "10", "20.2"},
         1,
         "outside the picture"},
        {{"dust", (dir / "missing.nat").string(), "--lon", "10", "--lat", "20"}, 1, "missing.nat"},
        {{"dust", without7, "--lon", "10", "--lat", "20"}, 1, "Channel 7 is not in this file"},
        {{"dust", nat, "--lon", "10", "--lat", "20", "--channel", "12"}, 1, "hrv channel"},
        {{"dust", nat, "--lon", "10", "--lat", "20", "--zoom", "40", "40"}, 1, "zoomed"},
        {{"dust", nat, "--lon", "10", "--lat", "20", "--area", "11"}, 2, "area size"},
        {{"dust", nat, "--lon", "10", "--lat", "20", "--area", "1", "--trace"}, 2, "--trace"},
        {{"dust", nat, "--lon", "10", "--lat", "20", "--barlim1000", "1.5"}, 2, "BA limit"},
        {{"dust", nat, "--lat", "20"}, 2, "--lon"},
        {{"dust-layer", "--channel", "8", "--tg", "300", "--td", "280", "--th", "1"},
         2,
         "channel of the dust model"},
        {{"dust-layer", "--channel", "9", "--tg", "300", "--td", "280", "--th", "101"},
         2,
         "thickness"},
    };
    for (const auto& c : cases) {
        const auto r = runTesmar(c.args);
        // The trace shows the file or subcommand argument and the error text, so a failing case
        // can be told apart.
        SCOPED_TRACE(c.args[1] + " " + r.err);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(testing_support::saidInOneLine(r));
        // Each refusal must name its cause in the one line it prints.
        EXPECT_NE(r.err.find(c.says), std::string::npos);
    }
}

TEST(DustCommand, LayerWalk) {
    const auto none = runTesmar(
        {"dust-layer", "--channel", "10", "--tg", "301.5", "--td", "250", "--th", "0.02"});
    ASSERT_EQ(none.code, 0) << none.err;
    const auto n = jsonOut(none.out);
    // A thickness of 0.02 yields no layers: all 10000 photons pass, none is absorbed, and the
    // temperature is the ground's 301.5 K.
    EXPECT_EQ(n["layers"], 0);
    EXPECT_EQ(n["transmitted"], 10000);
    EXPECT_EQ(n["absorbed"], 0);
    EXPECT_NEAR(n["temperature"].get<double>(), 301.5, 1e-9);

    const auto thick = jsonOut(runTesmar({"dust-layer", "--channel", "7", "--tg", "300", "--td",
                                          "260", "--th", "5.4", "--seed", "9"})
                                   .out);
    // A thickness of 5.4 with seed 9 gives 124 layers. Some of the 10000 photons end neither
    // transmitted nor absorbed, and the temperature lies strictly between 200 K and 300 K.
    EXPECT_EQ(thick["layers"], 124);
    EXPECT_LT(thick["transmitted"].get<int>() + thick["absorbed"].get<int>(), 10000);
    EXPECT_GT(thick["temperature"].get<double>(), 200);
    EXPECT_LT(thick["temperature"].get<double>(), 300);
    // The same seed walks the same photons.
    EXPECT_EQ(thick, jsonOut(runTesmar({"dust-layer", "--channel", "7", "--tg", "300", "--td",
                                        "260", "--th", "5.4", "--seed", "9"})
                                 .out));
}

}  // namespace
