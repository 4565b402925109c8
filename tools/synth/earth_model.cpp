/*
 * Builds a synthetic Earth for a scene and turns it into 10-bit counts. lineState navigates each
 * column of one VIS/IR line to longitude and latitude and fills a PixelState with surface class,
 * cosine of the solar zenith, cloud fraction, cloud height and surface temperature. count maps one
 * such state to the count of channel 1..11, and hrvCount derives an HRV count from channels 1 and
 * 2. Reflective channels go through countOfReflectance and thermal ones through
 * countOfTemperature, both inverted with the scene's per-channel offset and slope. The navigation
 * context and sun geometry are fixed at construction, and every noise field is seeded from
 * scene_.seed, so a scene renders the same each time.
 */
#include "tools/synth/earth_model.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/value_noise.h"
#include "viewer/scene/channels.h"

namespace synth {

namespace {

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

}  // namespace

// A sub-satellite longitude within 4 degrees of 0 navigates as 0. If geome gives no value, a
// default SolarGeometry is used.
EarthModel::EarthModel(const SyntheticScene& scene)
    : scene_(scene),
      nav_{std::fabs(scene.subSatLon) > 4.0F ? scene.subSatLon : 0.0F},
      sun_(tesmar::calib::geome(scene.time).value_or(tesmar::calib::SolarGeometry{})) {}

// Sums octaves of value noise. Each octave scales the coordinates by 2.03, halves the amplitude
// and takes its own seed (o * 7919 added). Dividing by the summed amplitudes keeps the result in
// valueNoise's range; for 5 octaves that sum is 0.96875.
double EarthModel::cloudNoise(double x, double y, int octaves) const {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(x, y, scene_.seed + static_cast<std::uint64_t>(o) * 7919);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

void EarthModel::lineState(int line, std::span<PixelState> out) const {
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Columns are 1-based: out[i] holds column i + 1, which LineSource relies on when it
        // indexes the row by column - 1.
        const int column = static_cast<int>(i) + 1;
        PixelState& p = out[i];
        const auto geo = tesmar::nav::lintogeo(line, column, nav_);
        // Off-disk pixels get a default-constructed state, which count and hrvCount treat by their
        // onDisk flag.
        if (!geo) {
            p = PixelState{};
            continue;
        }
        p.onDisk = true;
        p.surface = surfaceAt(geo->lon, geo->lat);
        p.mu0 = static_cast<float>(tesmar::calib::cosSolarZenith(sun_, geo->lon, geo->lat));
        const double alat = std::fabs(geo->lat);
        // Cloud bands: the tropical convergence zone, the dry subtropics, the storm tracks.
        const double band = 0.56 - 0.12 * std::exp(-std::pow((geo->lat - 6) / 6, 2)) +
                            0.10 * std::exp(-std::pow((alat - 24) / 8, 2)) -
                            0.08 * std::exp(-std::pow((alat - 55) / 12, 2));
        // Large structures stretched along the parallels, with a little fine texture.
        const double n = cloudNoise(column / 420.0, line / 260.0, 5);
        // The cloud fraction rises from 0 to 1 as the noise climbs 1/7 above the band threshold.
        // For example, n = band + 0.07 gives 0.49.
        p.cloud = clamp01((n - band) * 7.0);
        // Cloud tops are raised near latitude 6 and where the cloud is thick.
        p.height = clamp01(cloudNoise(column / 300.0 + 50, line / 300.0 + 50, 4) * 1.6 - 0.45 +
                           0.35 * std::exp(-std::pow((geo->lat - 6) / 8, 2)) + 0.4 * p.cloud);
        // Sea temperature is 301 K at the equator and falls with the square of latitude, to 273 K
        // at 70 degrees.
        const double seaT = 301.0 - 28.0 * std::pow(alat / 70.0, 2);
        double t = seaT;
        if (p.surface == Surface::Land || p.surface == Surface::Desert) {
            const double day = std::max(0.0f, p.mu0);
            // A desert under an overhead sun (mu0 = 1) reaches seaT + 21. Land at night (mu0 < 0)
            // sits at seaT - 9.
            t = seaT - 3 + (p.surface == Surface::Desert ? 24.0 : 14.0) * day - (p.mu0 < 0 ? 6.0 : 0.0);
        } else if (p.surface == Surface::Ice) {
            t = 250.0;
        }
        p.surfaceT = static_cast<float>(t);
    }
}

// Converts the temperature to radiance at the channel's wavelength, then to a count through
// channel - 1's offset and slope. The result is rounded and clamped to 10 bits (0..1023).
std::uint16_t EarthModel::countOfTemperature(int channel, double kelvin) const {
    const double lambda = tesmar::channels::wavelengthMicrons(channel) * 1e-6;
    const double r = tesmar::calib::fromSpectral(tesmar::calib::radiance(lambda, kelvin), lambda);
    const auto k = static_cast<std::size_t>(channel - 1);
    const double c = (r - scene_.offset[k]) / scene_.slope[k];
    return static_cast<std::uint16_t>(std::clamp(std::lround(c), 0L, 1023L));
}

std::uint16_t EarthModel::countOfReflectance(int channel, double rho, double mu0) const {
    const double w = tesmar::channels::wavelengthMicrons(channel);
    const double e = tesmar::channels::irradianceAlbe(channel);
    // mu0 is floored at 0, so night pixels have zero radiance and only the offset decides their
    // count.
    const double r = rho * e * std::max(mu0, 0.0) * w * w / 31.415926535897932385;
    const auto k = static_cast<std::size_t>(channel - 1);
    const double c = (r - scene_.offset[k]) / scene_.slope[k];
    return static_cast<std::uint16_t>(std::clamp(std::lround(c), 0L, 1023L));
}

std::uint16_t EarthModel::count(int channel, const PixelState& p) const {
    if (!p.onDisk) return 0;
    const double c = p.cloud;
    // The cloud top runs from 285 K at height 0 down to 207 K at height 1.
    const double top = 285.0 - 78.0 * p.height;  // cloud-top temperature
    // Surface and cloud-top temperatures are blended by cloud fraction, and the top is never
    // warmer than the surface. For example, surface 300 K, height 0.5 (top 246 K) and c = 0.5 give
    // 273 K.
    const double t9 = p.surfaceT * (1 - c) + std::min<double>(top, p.surfaceT) * c;
    const bool desert = p.surface == Surface::Desert;
    const bool sea = p.surface == Surface::Sea;
    const double day = std::max(0.0f, p.mu0);
    // Reflectances of the surface in the visible, near infrared and 1.6 micron channels.
    const double surf[3] = {sea ? 0.05 : desert ? 0.30 : p.surface == Surface::Ice ? 0.70 : 0.10,
                            sea ? 0.03 : desert ? 0.38 : p.surface == Surface::Ice ? 0.65 : 0.32,
                            sea ? 0.02 : desert ? 0.45 : p.surface == Surface::Ice ? 0.10 : 0.25};
    // At height 1 the 1.6 micron cloud reflectance drops from 0.62 to 0.27.
    const double ice = p.height;  // high tops are ice clouds: darker at 1.6 micron
    const double cloudRho[3] = {0.78, 0.76, 0.62 - 0.35 * ice};
    switch (channel) {
        case 1:
        case 2:
        case 3: {
            const auto i = static_cast<std::size_t>(channel - 1);
            return countOfReflectance(channel, surf[i] * (1 - c) + cloudRho[i] * c, p.mu0);
        }
        // Channel 4 adds reflected sunlight in daytime: more over desert, and more over thin-ice
        // or low cloud. It takes 3 K off cloudy pixels at night.
        case 4: return countOfTemperature(4, t9 + 2 + day * (desert ? 22 : 8) * (1 - c) + day * 30 * c * (1 - ice) - 3 * c * (p.mu0 < 0));
        // Channels 5 and 6 are capped just above the cloud top, so high cloud shows cold in them.
        case 5: return countOfTemperature(5, std::min(236.0 - 6 * c * p.height, top + 2));
        case 6: return countOfTemperature(6, std::min(252.0 - 8 * c * p.height, top + 1));
        case 7: return countOfTemperature(7, t9 - 1.5 - (desert ? 4.0 : 0.0) * (1 - c));
        case 8: return countOfTemperature(8, t9 - 14 * (1 - c) - 4 * c);
        case 9: return countOfTemperature(9, t9);
        case 10: return countOfTemperature(10, t9 - 1.8 * (1 - c) - 0.6 * c + (desert ? 1.5 : 0));
        case 11: return countOfTemperature(11, t9 - 22 * (1 - c) - 9 * c);
        default: return 0;
    }
}

// Averages the channel 1 and 2 counts and adds up to ±6 % lattice detail per HRV pixel. The
// average is read as a channel-1 count, turned into radiance with calibration index 0, and
// converted back with index 11, the HRV entry.
std::uint16_t EarthModel::hrvCount(const PixelState& p, int hrvLine, int hrvColumn) const {
    if (!p.onDisk) return 0;
    const double base = 0.5 * (count(1, p) + count(2, p));
    const double detail = (latticeValue(hrvLine, hrvColumn, scene_.seed + 99) - 0.5) * 0.12 * base;
    const double counts1 = base + detail;
    // Counts of channels 1 and 2 as HRV radiance, then as HRV counts.
    const double r = scene_.offset[0] + scene_.slope[0] * counts1;
    const double c = (r * 1.0 - scene_.offset[11]) / scene_.slope[11];
    return static_cast<std::uint16_t>(std::clamp(std::lround(c), 0L, 1023L));
}

}  // namespace synth
