/*
 * Builds the multi-index picture cell by cell. superseis_panop checks the scene and samples the
 * window row by row. It turns counts of channels 1, 2 and 9 into values and hands each cell's
 * values to multiIndexCell, which picks green, grey or red by the channel-9 temperature.
 */
#include "viewer/compose/multi_index.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "viewer/compose/composite_parts.h"
#include "viewer/scene/channels.h"

namespace tesmar::compose {

using namespace composite_parts;

namespace {

// Channel 4's solar irradiance, W m-2 um-1, taken in W m-2 m-1 as the emission is.
constexpr double kIrradiance4 = 8.4e6;

// Not-a-number values and infinities become 0, and finite values are truncated toward zero, then
// held in 0..255.
std::uint8_t byteOf(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0));
}

}  // namespace

std::array<std::uint8_t, 3> multiIndexCell(double v1, double v2, double v9, double r) {
    // With v1 = 10 and v2 = 30, the result is 256 x 20 / 40 = 128 green. With v9 = 265, it is 15 x
    // 256 / 30 = 128 grey. With r = 0.05, it is 100 x 0.05 x 256 / 10 = 128 red. A negative index
    // clips to 0.
    if (v9 > 280) {
        const double sum = v1 + v2;
        return {0, sum == 0 ? std::uint8_t{0} : byteOf(256 * (v2 - v1) / sum), 0};
    }
    if (v9 > 250) {
        const auto grey = byteOf((v9 - 250) * 256 / 30);
        return {grey, grey, grey};
    }
    return {byteOf(100 * r * 256 / 10), 0, 0};
}

double reflectance39(const ChannelCalibration& c4, std::uint16_t count4, double v9, double mu0) {
    // Written as !(mu0 > 0) so that a not-a-number mu0 is refused as well as zero or negative.
    if (!(mu0 > 0)) return std::nan("");
    const double microns = 4 * channels::waveFac(4);
    const double measured =
        calib::countRadiance(c4, count4) * std::numbers::pi * 1e7 / (microns * microns);
    const double emitted = std::numbers::pi * calib::radiance(microns * 1e-6, v9);
    return (measured - emitted) / (mu0 * kIrradiance4);
}

BuildResult superseis_panop(const Scene& s, const std::string& name, double mu0,
                            display::Raster& g) {
    for (const int channel : {1, 2, 9, 4})
        if (auto why = refuseChannel(s.scene, channel, false)) return failure(*why);
    if (s.window.empty()) return failure("The chosen centre lies outside the stored image");
    auto sampler = WindowSampler::open(s.scene, s.window);
    if (!sampler) return failure(sampler.error());
    const SunGrid sun(s.scene, s.window, s.nav, sampler->rows(), sampler->columns());
    const ChannelValues v1(s.scene, 1, false), v2(s.scene, 2, false), v9(s.scene, 9, false);
    const auto& c4 = s.scene.calibration[3];

    // Building into a copy leaves g unchanged until every row is done, and cells outside the
    // sampler's rows and columns keep g's values.
    display::Raster built = g;
    std::vector<std::uint16_t> k1, k2, k9, k4;
    for (int r = 0; r < sampler->rows(); ++r) {
        // The sampler holds one row of counts at a time: each channel's is copied out.
        k1 = sampler->counts(1, r);
        k2 = sampler->counts(2, r);
        k9 = sampler->counts(9, r);
        k4 = sampler->counts(4, r);
        for (int c = 0; c < sampler->columns(); ++c) {
            const auto i = static_cast<std::size_t>(c);
            const double cellSun = sun.at(r, c);
            const double t = v9.value(k9[i]);
            const auto bytes = multiIndexCell(v1.value(k1[i], cellSun), v2.value(k2[i], cellSun), t,
                                              t <= 250 ? reflectance39(c4, k4[i], t, mu0) : 0.0);
            for (int p = 0; p < 3; ++p) built.at(p, r, c) = bytes[static_cast<std::size_t>(p)];
        }
    }
    g = std::move(built);
    BuildResult out;
    out.ok = true;
    out.incomplete = sampler->incomplete();
    out.title = name + " composite of scales ";
    out.prodnr = 5;
    return out;
}

}  // namespace tesmar::compose
