#pragma once
// The pieces the complex composites share: checking the channel boxes and the settings'
// channels, reading two channels' values row by row, the sun's grid when a solar channel needs
// it, and the rule that decides whether a cell of a difference may be drawn.

#include <algorithm>
#include <array>
#include <utility>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "viewer/compose/channel_values.h"
#include "viewer/compose/composites.h"
#include "viewer/display/height_focus.h"
#include "viewer/display/picture_geometry.h"

namespace tesmar::compose::composite_parts {

inline std::optional<int> boxNumber(const std::string& text) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || p != text.data() + text.size()) return std::nullopt;
    return v;
}

inline BuildResult failure(std::string why) {
    BuildResult r;
    r.error = std::move(why);
    return r;
}

// Channels 1 to 11 present in the file; 0 allowed where `zeroAllowed`.
inline std::optional<std::string> refuseChannel(const NativeScene& scene, int channel, bool zeroAllowed) {
    if (channel == 0 && zeroAllowed) return std::nullopt;
    if (channel < 1 || channel > 11) return "Channel " + std::to_string(channel) + " cannot be combined (1 to 11)";
    if (!scene.channelPresent(channel)) return "Channel " + std::to_string(channel) + " is not in this file";
    return std::nullopt;
}

inline std::string fixed1(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

inline std::string pairs(const std::array<PlaneRecipe, 3>& planes) {
    std::string t;
    for (std::size_t k = 0; k < 3; ++k) {
        t += k ? "+(" : "(";
        t += std::to_string(cleanComplexChannel(planes[k].a));
        t += '-';
        t += std::to_string(cleanComplexChannel(planes[k].b));
        t += ')';
    }
    return t;
}

// Values of two channels over the sampled window, row by row.
class PairReader {
public:
    PairReader(const Scene& s, int a, int b, bool countsForSolar, WindowSampler& sampler, const SunGrid* sun)
        : a_(a), b_(b), va_(s.scene, a, countsForSolar), vb_(s.scene, b, countsForSolar), sampler_(sampler), sun_(sun) {}

    // Fills the values of row `row` into va, vb.
    void row(int r, std::vector<double>& va, std::vector<double>& vb) {
        const auto n = static_cast<std::size_t>(sampler_.columns());
        va.assign(n, 0.0);
        vb.assign(n, 0.0);
        fill(a_, va_, r, va);
        fill(b_, vb_, r, vb);
    }

private:
    void fill(int channel, const ChannelValues& values, int r, std::vector<double>& out) {
        if (channel == 0) return;
        const auto& counts = sampler_.counts(channel, r);
        for (std::size_t c = 0; c < out.size(); ++c)
            out[c] = values.value(counts[c], values.solar() && sun_ ? sun_->at(r, static_cast<int>(c)) : 1.0);
    }

    int a_, b_;
    ChannelValues va_, vb_;
    WindowSampler& sampler_;
    const SunGrid* sun_;
};

inline std::unique_ptr<SunGrid> sunIfNeeded(const Scene& s, const WindowSampler& sampler, std::initializer_list<int> channels,
                                     bool countsForSolar) {
    if (countsForSolar) return nullptr;
    for (int c : channels)
        if (c >= 1 && c <= 3) return std::make_unique<SunGrid>(s.scene, s.window, s.nav, sampler.rows(), sampler.columns());
    return nullptr;
}

// A complex composite plane's cell: both values and whether it may be drawn.
inline bool validCell(double v, double w, int a, int b) { return (v > 0 && (w > 0 || b == 0)) || (w > 0 && (v > 0 || a == 0)); }


// Checks and opens what every complex composite needs.
struct ComplexInputs {
    std::array<int, 3> a{}, b{};
    std::optional<std::string> error;
};

// Why a composite found nothing to show; the channels of reflected sunlight are the usual
// reason, as they are empty wherever it is night.
inline std::string noValues(const ComplexInputs& in) {
    std::string why = "No cell of the window has values in these channels";
    for (std::size_t k = 0; k < 3; ++k)
        if ((in.a[k] >= 1 && in.a[k] <= 3) || (in.b[k] >= 1 && in.b[k] <= 3))
            return why + " (channels 1 to 3 measure reflected sunlight: they hold nothing at night)";
    return why;
}

inline ComplexInputs complexInputs(const Scene& s, const ComplexSettings& settings) {
    ComplexInputs in;
    for (std::size_t k = 0; k < 3; ++k) {
        in.a[k] = cleanComplexChannel(settings.planes[k].a);
        in.b[k] = cleanComplexChannel(settings.planes[k].b);
        if (auto why = refuseChannel(s.scene, in.a[k], true)) in.error = why;
        if (auto why = refuseChannel(s.scene, in.b[k], true)) in.error = why;
        if (in.a[k] == 0 && in.b[k] == 0) in.error = "Each colour needs at least one channel";
    }
    if (s.window.empty()) in.error = "The chosen centre lies outside the stored image";
    return in;
}


// A fixed-range plane's limits: equal ones a thousandth apart, reversed ones swapped.
inline std::pair<double, double> fixedRange(const PlaneRecipe& plane) {
    double hi = plane.top, lo = plane.bottom;
    if (hi == lo) hi = lo + 0.001;
    else if (hi < lo) std::swap(hi, lo);
    return {lo, hi};
}

// Maps work-plane slot k of a fixed-range composite into raster plane k: the height mapping
// with these settings is 255 ((W - 2) / 1020)^(1/gamma) from W = 2 up, whatever kind of
// channel the minuend is.
inline void mapFixedPlane(display::Raster& g, display::WorkPlane& fx,
                          const display::PictureGeometry& geo, int slot, int minuend,
                          const PlaneRecipe& plane, bool tails) {
    display::ContrastControls mapping;
    mapping.gammaStrength = std::clamp(plane.gamma - 2, 0, 6);
    mapping.adjustHeight = minuend <= 3 ? 5 : 0;
    mapping.tails = tails;
    fx.fxmax = 1022;
    fx.fxmin = 1;
    display::resalta_ca(g, fx, geo, slot, minuend, mapping);
}

// The title of a fixed-range composite.
inline BuildResult fixedComposite(const ComplexSettings& settings, bool incomplete) {
    BuildResult out;
    out.ok = true;
    out.incomplete = incomplete;
    out.title = settings.name + " composite of T-differences " + pairs(settings.planes);
    out.prodnr = 5;
    return out;
}

}  // namespace tesmar::compose::composite_parts
