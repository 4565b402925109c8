/*
 * Computes, for each pixel of a square around a click, the 1.6 um albedo, the channel 9 brightness
 * temperature and the 3.9 um reflectance, and turns them into chart points, labels and a red
 * outline. dropletCalibration gathers a scene's calibrations and sun once. dropletAt and
 * dropletSelected then walk the same clipped square through walkSquare and compute each pixel with
 * dropletValues, so the chart and a selection on it see the same pixels. The counts passed in must
 * already hold the square's cells.
 */
#include "viewer/analysis/droplet.h"

#include <algorithm>
#include <cmath>

#include "viewer/analysis/fixed_text.h"
#include "viewer/scene/channels.h"

namespace tesmar::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180 / kPi;
// Channel 4's solar irradiance, W m-2 um-1, taken in W m-2 m-1 as the emission is.
constexpr double kIrradiance4 = 8.4 * 1'000'000;

std::size_t indexOf(int channel) {
    const auto* at = std::find(std::begin(kDropletChannels), std::end(kDropletChannels), channel);
    // The channel's position in kDropletChannels (3 gives 0, 4 gives 1, 9 gives 2), used as its
    // plane in the counts.
    return static_cast<std::size_t>(at - std::begin(kDropletChannels));
}

// The thermal emission at 3.9 um of a black body at the channel 9 temperature, and the
// sunlight it leaves to reflect (D); V is what of that the pixel reflected.
struct Reflection {
    double v = 0;
    bool sunlit = false;
};
Reflection reflection(const DropletCalibration& cal, std::uint16_t c4, double t, double mu0) {
    const double lambda4 = 4 * cal.waveFac4 * 1e-6;
    const double s = kPi * calib::radiance(lambda4, t);
    const double d = kIrradiance4 * mu0 - s;
    // With no sunlight left over the emission (mu0 at or below 0 makes d negative), v stays 0 and
    // sunlit stays false.
    if (d <= 0) return {};
    const double microns = 4 * cal.waveFac4;
    // The measured radiance is scaled by pi like s, so measured minus s is the reflected part, and
    // dividing by d gives it as a share of the available sunlight.
    const double measured = calib::countRadiance(cal.c4, c4) * kPi * 1e7 / (microns * microns);
    return {(measured - s) / d, true};
}

// Walks the square around the click, clipped to the picture cells the counts hold.
template <typename Visit>
void walkSquare(const CellCounts& counts, const DropletClick& click, Visit visit) {
    const int h = dropletHalfWidth(click.scope);
    // Clipped to the picture's edge and to the rows the counts hold; with click.y = 5, scope 1 and
    // counts.y0 = 0, y0 is max(0, -5, 0) = 0.
    const int y0 = std::max({0, click.y - h, counts.y0});
    const int y1 = std::min(click.y + h, counts.y0 + counts.height - 1);
    const int x0 = std::max({0, click.x - h, counts.x0});
    const int x1 = std::min(click.x + h, counts.x0 + counts.width - 1);
    const auto k3 = indexOf(3), k4 = indexOf(4), k9 = indexOf(9);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            visit(x, y, counts.at(k3, x, y), counts.at(k4, x, y), counts.at(k9, x, y));
}

}  // namespace

std::optional<DropletCalibration> dropletCalibration(const NativeScene& scene) {
    const auto sun = calib::geome(scene.bsc);
    if (!sun) return std::nullopt;
    DropletCalibration c;
    c.c3 = scene.calibration[2];
    c.c4 = scene.calibration[3];
    c.c9 = scene.calibration[8];
    c.waveFac4 = channels::waveFac(4);
    c.waveFac9 = channels::waveFac(9);
    c.sun = *sun;
    return c;
}

DropletValues dropletValues(const DropletCalibration& cal, std::uint16_t c3, std::uint16_t c4,
                            std::uint16_t c9, double mu0, double lon, double lat) {
    DropletValues v;
    v.a3 = 100 * calib::albe(3, cal.c3, cal.sun, c3, lon, lat);
    const double lambda9 = 9 * cal.waveFac9 * 1e-6;
    v.t = calib::temperature(lambda9, calib::toSpectral(calib::countRadiance(cal.c9, c9), lambda9));
    v.v = reflection(cal, c4, v.t, mu0).v;
    return v;
}

display::Rgb dropletColour(double t) {
    if (t < 233.15) return {0, 0, 255};
    if (t < 253.15) return {0, 255, 255};
    if (t < 273.15) return {255, 0, 255};
    return {128, 0, 0};
}

display::Image24 dropletScale() {
    display::Image24 scale(12, 170);
    for (int y = 0; y < scale.height; ++y) {
        const auto c = dropletColour(200 + 130.0 * y / (scale.height - 1));
        for (int x = 0; x < scale.width; ++x) {
            auto* p = scale.pixel(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    }
    return scale;
}

DropletResult dropletAt(const CellCounts& counts, const DropletCalibration& cal,
                        const DropletClick& click) {
    DropletResult r;
    const auto sunSat = calib::cosol(cal.sun, click.lon, click.lat);
    r.mu0 = sunSat.mu0;
    r.cs = sunSat.cs;
    // Clamped so that rounding just past plus or minus 1 cannot make acos return NaN.
    r.sza = std::acos(std::clamp(r.mu0, -1.0, 1.0)) * kDegrees;
    walkSquare(counts, click, [&](int x, int y, std::uint16_t c3, std::uint16_t c4, std::uint16_t c9) {
        const auto v = dropletValues(cal, c3, c4, c9, r.mu0, click.lon, click.lat);
        // A reflectance that is not a fraction (or not a number) is no drop's.
        if (!(v.v > 0 && v.v < 1)) return;
        // vmax counts only the kept pixels, so it stays 0 when none is kept.
        r.vmax = std::max(r.vmax, v.v);
        // The horizontal value is capped at 50 % so that large reflectances sit on the chart's
        // edge; the vertical value is the 1.6 um albedo or the temperature, by mode.
        DropletPoint p{x, y, c3, c4, c9, v, std::min(100 * v.v, 50.0), click.vsNir ? v.a3 : v.t,
                       dropletColour(v.t)};
        r.points.push_back(p);
        ++r.count;
    });
    const int h = dropletHalfWidth(click.scope);
    // The right and bottom corners are exclusive (+1), and the outline is not clipped as the walk
    // is.
    display::DrawOp square{display::DrawOp::Kind::Square, click.x - h, click.y - h,
                           click.x + h + 1, click.y + h + 1, {255, 0, 0}, {255, 0, 0}, {}};
    square.outline = true;
    r.outline.push_back(square);
    // At 90 degrees or more the sun is down, so labels 0 and 2 say so instead of giving the albedo
    // and the angle.
    const bool night = r.sza >= 90;
    r.labels[0] = night ? "Values not normalized during night"
                        : "Maximum 3.9 albedo= " + fixedText(100 * r.vmax, 1) + "%";
    r.labels[1] = "Number of pixels= " + std::to_string(r.count);
    r.labels[2] = night ? "No solar illumination "
                        : "Sun-sat angle= " +
                              fixedText(std::acos(std::clamp(r.cs, -1.0, 1.0)) * kDegrees, 1) +
                              "\u00b0";
    r.labels[3] = "Solar zenith angle= " + fixedText(r.sza, 1) + "\u00b0";
    return r;
}

std::vector<display::PicturePoint> dropletSelected(const CellCounts& counts,
                                                   const DropletCalibration& cal,
                                                   const DropletClick& click,
                                                   DropletSelection s) {
    // Putting the corners in order lets a drag in any direction select the same rectangle.
    if (s.x1 > s.x2) std::swap(s.x1, s.x2);
    if (s.y1 > s.y2) std::swap(s.y1, s.y2);
    const double mu0 = calib::cosol(cal.sun, click.lon, click.lat).mu0;
    std::vector<display::PicturePoint> out;
    walkSquare(counts, click, [&](int x, int y, std::uint16_t c3, std::uint16_t c4, std::uint16_t c9) {
        const auto v = dropletValues(cal, c3, c4, c9, mu0, click.lon, click.lat);
        const double vertical = click.vsNir ? v.a3 : v.t;
        // The test is written as not-inside so that a NaN value is rejected too.
        if (!(vertical >= s.y1 && vertical <= s.y2)) return;
        const double horizontal = 100 * v.v;
        if (horizontal >= s.x1 && horizontal <= s.x2) out.push_back({x, y});
    });
    return out;
}

DropletChartFrame dropletChartFrame(bool vsNir) {
    if (vsNir) return {"1.6 albedo (%, vertical) versus 3.9 albedo", 0, 100};
    return {"Height (in K, horizontal) versus 3.9 albedo (%)", 200, 330};
}

}  // namespace tesmar::analysis
