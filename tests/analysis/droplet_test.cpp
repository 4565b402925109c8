// Drop size: each pixel's 3.9 um reflectance from the counts of channels 3, 4 and 9, the
// square around the click, the labels by day and night, and the pixels a chart selection marks.

#include "viewer/analysis/droplet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tools/synth/native_writer.h"
#include "viewer/analysis/fixed_text.h"
#include "viewer/scene/channels.h"

using namespace tesmar;
using namespace tesmar::analysis;

namespace {

constexpr double kPi = 3.14159265358979323846;

DropletCalibration calibration() {
    const auto slope = synth::SyntheticScene::defaultSlopes();
    const auto offset = synth::SyntheticScene::defaultOffsets();
    DropletCalibration c;
    c.c3 = {slope[2], offset[2]};
    c.c4 = {slope[3], offset[3]};
    c.c9 = {slope[8], offset[8]};
    c.waveFac4 = channels::waveFac(4);
    c.waveFac9 = channels::waveFac(9);
    c.sun = *calib::geome("201903181200");
    return c;
}

// The channel 9 count of a temperature, and the channel 4 count that reflects the fraction v
// of the sunlight a black body at that temperature leaves (the model turned round).
double count9For(const DropletCalibration& c, double kelvin) {
    const double lambda = 9 * c.waveFac9 * 1e-6;
    const double r = calib::fromSpectral(calib::radiance(lambda, kelvin), lambda);
    return (r - c.c9.offset) / c.c9.slope;
}
double count4For(const DropletCalibration& c, double v, double kelvin, double mu0) {
    const double s = kPi * calib::radiance(4 * c.waveFac4 * 1e-6, kelvin);
    const double d = 8.4e6 * mu0 - s;
    const double microns = 4 * c.waveFac4;
    const double r = (v * d + s) * microns * microns / (kPi * 1e7);
    return (r - c.c4.offset) / c.c4.slope;
}

// A picture of uniform counts, `width` x `height` cells from (0, 0).
CellCounts uniform(int width, int height, std::uint16_t c3, std::uint16_t c4, std::uint16_t c9) {
    CellCounts k;
    k.width = width, k.height = height;
    k.channels = {3, 4, 9};
    const auto n = static_cast<std::size_t>(width * height);
    k.counts = {std::vector<std::uint16_t>(n, c3), std::vector<std::uint16_t>(n, c4),
                std::vector<std::uint16_t>(n, c9)};
    return k;
}

}  // namespace

TEST(Droplet, ReflectanceRecoveredFromTheCounts) {
    const auto cal = calibration();
    const double mu0 = calib::cosol(cal.sun, 0, 10).mu0;
    const struct {
        double kelvin, v;
        display::Rgb colour;
    } cases[] = {
        {220, 0.08, {0, 0, 255}},    // ice cloud, below 233.15 K: blue
        {245, 0.15, {0, 255, 255}},  // below 253.15 K: cyan
        {265, 0.25, {255, 0, 255}},  // below 273.15 K: magenta
        {285, 0.05, {128, 0, 0}},    // warm: maroon
    };
    for (const auto& c : cases) {
        const auto c9 = static_cast<std::uint16_t>(std::lround(count9For(cal, c.kelvin)));
        const auto c4 = static_cast<std::uint16_t>(std::lround(count4For(cal, c.v, c.kelvin, mu0)));
        const auto v = dropletValues(cal, 0, c4, c9, mu0, 0, 10);
        EXPECT_NEAR(v.t, c.kelvin, 0.5) << c.kelvin;
        // One count of channel 4 is worth well under a hundredth of the reflectance here.
        EXPECT_NEAR(v.v, c.v, 0.01) << c.kelvin;
        EXPECT_EQ(dropletColour(v.t), c.colour) << c.kelvin;
    }
    // No sunlight left after the emission: no reflectance at all.
    EXPECT_EQ(dropletValues(cal, 0, 500, 800, 0.0, 0, 10).v, 0);
}

TEST(Droplet, TheSquareAroundTheClickClippedToThePicture) {
    const auto cal = calibration();
    const double mu0 = calib::cosol(cal.sun, 0, 10).mu0;
    const auto c9 = static_cast<std::uint16_t>(std::lround(count9For(cal, 260)));
    const auto c4 = static_cast<std::uint16_t>(std::lround(count4For(cal, 0.7, 260, mu0)));
    const auto counts = uniform(100, 80, 300, c4, c9);
    const struct {
        int x, y, scope;
        int count;
    } cases[] = {
        {50, 40, 1, 21 * 21},  // inside: (2 x 10 + 1) squared
        {5, 40, 1, 16 * 21},   // cut at column 0
        {95, 75, 2, 25 * 25},  // cut at the last row and column: 75..99 and 55..79
        {50, 40, 6, 100 * 80},  // the whole picture
    };
    for (const auto& c : cases) {
        const auto r = dropletAt(counts, cal, {c.x, c.y, 0, 10, c.scope, false});
        EXPECT_EQ(r.count, c.count) << c.x << " " << c.y;
        ASSERT_EQ(r.outline.size(), 1u);
        // The outline is drawn at its full size, whatever the picture cuts off.
        const int h = 10 * c.scope;
        EXPECT_EQ(r.outline[0].x1, c.x - h);
        EXPECT_EQ(r.outline[0].x2, c.x + h + 1);
        EXPECT_TRUE(r.outline[0].outline);
        EXPECT_EQ(r.outline[0].pen, (display::Rgb{255, 0, 0}));
    }
    const auto r = dropletAt(counts, cal, {50, 40, 0, 10, 1, false});
    ASSERT_FALSE(r.points.empty());
    // 70 % is charted at 50, the chart's edge; the temperature goes upwards.
    EXPECT_DOUBLE_EQ(r.points[0].chartX, 50);
    EXPECT_NEAR(r.points[0].chartY, 260, 0.5);
    EXPECT_NEAR(r.vmax, 0.7, 0.01);
    EXPECT_EQ(r.labels[0], "Maximum 3.9 albedo= " + fixedText(100 * r.vmax, 1) + "%");
    EXPECT_EQ(r.labels[1], "Number of pixels= 441");
    // Against the 1.6 um albedo, the same points go up by it.
    const auto nir = dropletAt(counts, cal, {50, 40, 0, 10, 1, true});
    EXPECT_DOUBLE_EQ(nir.points[0].chartY, nir.points[0].values.a3);
}

TEST(Droplet, ReflectancesOutsideAFractionAndNightAreNotCharted) {
    const auto cal = calibration();
    const double mu0 = calib::cosol(cal.sun, 0, 10).mu0;
    const auto c9 = static_cast<std::uint16_t>(std::lround(count9For(cal, 260)));
    // Channel 4 colder than the black body at T: a negative reflectance.
    const auto cold4 = static_cast<std::uint16_t>(std::lround(count4For(cal, -0.2, 260, mu0)));
    EXPECT_EQ(dropletAt(uniform(30, 30, 0, cold4, c9), cal, {15, 15, 0, 10, 1, false}).count, 0);
    // At midnight over the Pacific the sun is down: nothing charted, the night's labels.
    const auto night = dropletAt(uniform(30, 30, 0, 600, c9), cal, {15, 15, 180, 0, 1, false});
    EXPECT_EQ(night.count, 0);
    EXPECT_GE(night.sza, 90);
    EXPECT_EQ(night.labels[0], "Values not normalized during night");
    EXPECT_EQ(night.labels[2], "No solar illumination ");
    EXPECT_EQ(night.labels[3].rfind("Solar zenith angle= ", 0), 0u);
}

TEST(Droplet, ASelectionMarksThePixelsInsideIt) {
    const auto cal = calibration();
    const double mu0 = calib::cosol(cal.sun, 0, 10).mu0;
    // Left half cold and bright, right half warm and dark.
    auto counts = uniform(40, 40, 0, 0, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool left = x < 20;
            const double t = left ? 240 : 280, v = left ? 0.3 : 0.05;
            const auto i = static_cast<std::size_t>(y * 40 + x);
            counts.counts[1][i] = static_cast<std::uint16_t>(std::lround(count4For(cal, v, t, mu0)));
            counts.counts[2][i] = static_cast<std::uint16_t>(std::lround(count9For(cal, t)));
        }
    const DropletClick click{20, 20, 0, 10, 1, false};
    const struct {
        DropletSelection s;
        int marked;
        bool left;
    } cases[] = {
        {{20, 40, 230, 250}, 10 * 21, true},   // the cold pixels (columns 10..19)
        {{40, 20, 250, 230}, 10 * 21, true},   // corners the other way round
        {{0, 10, 270, 290}, 11 * 21, false},   // the warm ones (columns 20..30)
        {{0, 100, 100, 200}, 0, false},        // nothing that cold
    };
    for (const auto& c : cases) {
        const auto marked = dropletSelected(counts, cal, click, c.s);
        EXPECT_EQ(static_cast<int>(marked.size()), c.marked);
        for (const auto& p : marked) EXPECT_EQ(p.x < 20, c.left);
    }
}
