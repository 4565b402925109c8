// The multi-index display: the class function at its edges, the 3.9 um reflectance, and the
// picture of uniform scenes, one per class.

#include "viewer/compose/multi_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "tests/compose/window_fixture.h"
#include "viewer/scene/channels.h"

namespace {

using namespace tesmar;
using namespace tesmar::compose;
using testing_support::TempDir;
using Bytes = std::array<std::uint8_t, 3>;

// Warm cells take green from (v2 − v1) / (v2 + v1) times 256, so 10 and 30 give 0.5 and 128. Grey
// takes (v9 − 250) × 256 / 30, so 265 gives 128 and 250.5 gives 4. Cold cells take red from r ×
// 2560, so 0.05 gives 128. Results past 255 are held at 255.
TEST(MultiIndex, ClassesAndTheirEdges) {
    const double nan = std::nan("");
    const struct {
        const char* what;
        double v1, v2, v9, r;
        Bytes bytes;
    } cases[] = {
        {"warm: the index of 10 and 30 %", 10, 30, 290, 0, {0, 128, 0}},
        {"warm: a negative index is 0", 30, 10, 290, 0, {0, 0, 0}},
        {"warm: no light in either channel", 0, 0, 290, 0, {0, 0, 0}},
        {"warm: only channel 2 gives 256, limited", 0, 40, 281, 0, {0, 255, 0}},
        {"grey at 265 K", 10, 30, 265, 0.05, {128, 128, 128}},
        {"grey at exactly 280 K is 256, limited", 10, 30, 280, 0, {255, 255, 255}},
        {"grey just above 250 K", 10, 30, 250.5, 0, {4, 4, 4}},
        {"exactly 250 K is the reflectance class", 10, 30, 250, 0.05, {128, 0, 0}},
        {"no reflectance", 0, 0, 220, 0, {0, 0, 0}},
        {"a negative reflectance", 0, 0, 220, -0.3, {0, 0, 0}},
        {"10 % and more is full red", 0, 0, 220, 0.1, {255, 0, 0}},
        {"a reflectance that is not a number", 0, 0, 220, nan, {0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(multiIndexCell(c.v1, c.v2, c.v9, c.r), c.bytes) << c.what;
}

// The count is built forward from a chosen reflectance: emission at t plus r × mu0 × 8.4e6,
// scaled, turned into a count through the calibration and rounded to a whole number. The result is
// then inverted.
TEST(MultiIndex, ReflectanceIsTheSunlightLeftAfterTheEmission) {
    const ChannelCalibration c4{0.0037, -0.0037 * 51};
    const double microns = 4 * channels::waveFac(4), t = 240, mu0 = 0.6;
    const double emitted = std::numbers::pi * calib::radiance(microns * 1e-6, t);
    for (const double r : {0.02, 0.08, 0.3}) {
        // The count whose radiance holds the emission and the reflected part r.
        const double radiance = (r * mu0 * 8.4e6 + emitted) * microns * microns / (std::numbers::pi * 1e7);
        const auto count = static_cast<std::uint16_t>(std::lround((radiance - c4.offset) / c4.slope));
        EXPECT_NEAR(reflectance39(c4, count, t, mu0), r, 0.002) << r;
    }
    // A mu0 of zero or less has no reflectance to give, so the result is NaN.
    EXPECT_TRUE(std::isnan(reflectance39(c4, 500, t, 0)));
    EXPECT_TRUE(std::isnan(reflectance39(c4, 500, t, -0.2)));
}

using Loaded = testing_support::LoadedWindow;
const auto load = [](const TempDir& dir, const std::string& name, const synth::SyntheticScene& s) {
    return testing_support::loadWindow(dir, name, s);
};

// Builds a uniform scene at the given infrared temperature. Channel 2 is set brighter than channel
// 1 so the warm class has a positive index.
synth::SyntheticScene uniformAt(double kelvin) {
    synth::SyntheticScene s = testing_support::smallStandard(1850, 1860);
    s.content = synth::Content::Uniform;
    synth::uniformInfrared(s, kelvin);
    s.uniformCounts[0] = 300;  // channel 1
    s.uniformCounts[1] = 500;  // channel 2: brighter, a positive index
    return s;
}

// The class follows the temperature that channel 9's stored count gives back, not the requested
// kelvin.
TEST(MultiIndex, PictureOfEachClass) {
    TempDir dir;
    const struct {
        const char* what;
        double kelvin, mu0;
    } cases[] = {{"warm", 295, 0.7}, {"intermediate", 266, 0.7}, {"cold by day", 230, 0.7},
                 {"cold with the sun down at the centre", 230, -0.1}};
    for (const auto& c : cases) {
        const auto s = uniformAt(c.kelvin);
        const auto l = load(dir, std::string(c.what) + ".nat", s);
        auto g = std::make_unique<display::Raster>();
        const auto r = superseis_panop({l.scene, l.window, {l.scene.p95}}, "Complex", c.mu0, *g);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_EQ(r.title, "Complex composite of scales ");
        EXPECT_EQ(r.prodnr, 5);
        const auto t = calib::brightnessTemperature(9, l.scene.calibration[8], s.uniformCounts[8]);
        const Bytes cell{g->at(0, 3, 4), g->at(1, 3, 4), g->at(2, 3, 4)};
        // Only signs are checked for warm cells, since the index depends on the calibration of
        // channels 1 and 2.
        if (t > 280) {
            EXPECT_EQ(cell[0], 0) << c.what;
            EXPECT_GT(cell[1], 0) << c.what;
        } else if (t > 250) {
            const auto grey = static_cast<std::uint8_t>((t - 250) * 256 / 30);
            EXPECT_EQ(cell, (Bytes{grey, grey, grey})) << c.what;
        } else {
            // The cold cell must equal the cell function at a zero index, with the reflectance
            // taken from channel 4's count.
            const double rho = reflectance39(l.scene.calibration[3], s.uniformCounts[3], t, c.mu0);
            EXPECT_EQ(cell, multiIndexCell(0, 0, t, rho)) << c.what;
            if (c.mu0 <= 0) {
                EXPECT_EQ(cell, (Bytes{0, 0, 0})) << c.what;
            }
        }
        // Every cell of a uniform scene alike.
        EXPECT_EQ(g->at(1, 0, 0), cell[1]) << c.what;
        EXPECT_EQ(g->at(0, 6, 19), cell[0]) << c.what;
    }
}

// Each string drops one channel the picture reads, by position: channel 4, then 9, then 1. The
// cell is reset to 77 before each call, so finding 77 afterwards shows that a refused picture
// writes nothing.
TEST(MultiIndex, AbsentChannelLeavesTheRaster) {
    TempDir dir;
    auto g = std::make_unique<display::Raster>();
    for (const char* channels : {"XXX-XXXXXXXX", "XXXXXXXX-XXX", "-XXXXXXXXXXX"}) {
        auto s = uniformAt(290);
        s.channels = channels;
        const auto l = load(dir, std::string(channels) + ".nat", s);
        g->at(1, 3, 4) = 77;
        const auto r = superseis_panop({l.scene, l.window, {l.scene.p95}}, "Complex", 0.5, *g);
        EXPECT_FALSE(r.ok) << channels;
        EXPECT_NE(r.error.find("not in this file"), std::string::npos) << r.error;
        EXPECT_EQ(g->at(1, 3, 4), 77) << channels;
    }
}

}  // namespace
