/*
 * Builds the multi-channel pictures: a three-channel composite of raw counts or height-focused
 * planes, a grey difference of two channels, and complex composites of three channel differences
 * in free or fixed range. Every builder checks its boxes or settings first and draws into a copy
 * of the raster, moving the copy into g only after the last step that can fail, so a refusal
 * leaves g as it was. The difference builders read each channel pair row by row through a
 * PairReader over one WindowSampler. Where a builder uses the values' own range, it makes one pass
 * for the extremes and a second to scale.
 */
#include "viewer/compose/composites.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "viewer/compose/channel_values.h"
#include "viewer/compose/composite_parts.h"
#include "viewer/display/height_focus.h"
#include "viewer/display/picture_fill.h"
#include "viewer/display/picture_geometry.h"

namespace tesmar::compose {

using namespace composite_parts;


// Example: -14 becomes 14 and then 2, -5 becomes 5, and 0 stays 0, which complexInputs accepts on
// one side of a pair.
int cleanComplexChannel(int channel) {
    const int c = std::abs(channel);
    return c > 11 ? 2 : c;
}

BuildResult composite(const Scene& s, const std::array<std::string, 3>& boxes, bool heightFocus, int ncha,
                      const display::ContrastControls& controls, display::Raster& g, display::WorkPlane& fx) {
    std::array<int, 3> channel{};
    std::array<bool, 3> positive{};
    for (std::size_t p = 0; p < 3; ++p) {
        const auto typed = boxNumber(boxes[p]);
        // from_chars takes digits with an optional leading '-' but no blanks and no '+', so "-4"
        // is read and "+4" is refused.
        if (!typed) return failure("The channel boxes must hold channel numbers");
        channel[p] = std::abs(*typed);
        // A plane is inverted exactly when the typed number was negative; channel 0 is refused
        // just below, since zero is not allowed here.
        positive[p] = channel[p] == *typed;
        if (auto why = refuseChannel(s.scene, channel[p], false)) return failure(*why);
    }
    if (s.window.empty()) return failure("The chosen centre lies outside the stored image");

    display::Raster built = g;
    BuildResult r;
    const auto geo = display::PictureGeometry::visIr(s.window);
    for (std::size_t p = 0; p < 3; ++p) {
        display::FillRequest request;
        request.channel = channel[p];
        request.plane = static_cast<int>(p);
        request.normal = positive[p];
        request.target = heightFocus ? display::FillTarget::WorkPlane : display::FillTarget::Plane;
        // Extremes are reset before each fill, so no plane starts from the values the previous
        // plane left in fx.
        fx.resetExtremes();
        const auto filled = display::fillChannel(s.scene, s.window, request, built, fx);
        // A failure on a later plane returns before g is assigned, so the planes already filled
        // into the copy are dropped.
        if (!filled.ok) return failure(filled.error);
        r.incomplete = r.incomplete || filled.incomplete;
        if (heightFocus) display::resalta_c(built, fx, geo, static_cast<int>(p), ncha, controls);
    }
    g = std::move(built);
    r.ok = true;
    r.title = "Composite image " + boxes[0] + "+" + boxes[1] + "+" + boxes[2];
    r.prodnr = 2;
    return r;
}

BuildResult two_channel_tt(const Scene& s, const std::string& redBox, const std::string& greenBox,
                           display::Raster& g) {
    const auto ra = boxNumber(redBox), rb = boxNumber(greenBox);
    if (!ra || !rb) return failure("The channel boxes must hold channel numbers");
    const int a = std::abs(*ra), b = std::abs(*rb);
    if (auto why = refuseChannel(s.scene, a, false)) return failure(*why);
    if (auto why = refuseChannel(s.scene, b, true)) return failure(*why);
    if (s.window.empty()) return failure("The chosen centre lies outside the stored image");
    auto sampler = WindowSampler::open(s.scene, s.window);
    if (!sampler) return failure(sampler.error());
    const auto sun = sunIfNeeded(s, *sampler, {a, b}, false);
    PairReader values(s, a, b, false, *sampler, sun.get());

    // Pass 1: the extremes and the cells holding them (the first cell to reach one keeps it).
    double lo = 5000000, hi = -5000000;
    // The positions stay -1 until a valid cell is seen, so loRow < 0 below means no cell
    // qualified.
    int loRow = -1, loCol = -1, hiRow = -1, hiCol = -1;
    std::vector<double> v, w;
    for (int r = 0; r < sampler->rows(); ++r) {
        values.row(r, v, w);
        for (int c = 0; c < sampler->columns(); ++c) {
            const auto i = static_cast<std::size_t>(c);
            // A cell counts only when the minuend is positive and the subtrahend non-negative;
            // with a green box of 0 the reader leaves w at zero, so d is the red channel's value.
            if (!(v[i] > 0 && w[i] >= 0)) continue;
            const double d = v[i] - w[i];
            if (d < lo) lo = d, loRow = r, loCol = c;
            if (d > hi) hi = d, hiRow = r, hiCol = c;
        }
    }
    if (loRow < 0) return failure("No cell of the window has values in both channels");
    // An equal range is widened by 0.1 so the scaling below never divides by zero; every valid
    // cell then gets step 0.
    if (lo == hi) hi += 0.1;

    // Pass 2: grey between the extremes.
    display::Raster built = g;
    for (int r = 0; r < sampler->rows(); ++r) {
        // Rows are read again rather than kept from pass 1, so only one row of each channel is
        // held at a time.
        values.row(r, v, w);
        for (int c = 0; c < sampler->columns(); ++c) {
            const auto i = static_cast<std::size_t>(c);
            // Example: lo = -2, hi = 8 and d = 3 give trunc(5 * 255 / 10) = 127; an invalid cell
            // is black.
            const double scaled = v[i] > 0 && w[i] >= 0 ? std::trunc((v[i] - w[i] - lo) * 255 / (hi - lo)) : 0.0;
            built.setGrey(r, c, static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0)));
        }
    }
    g = std::move(built);

    BuildResult out;
    out.ok = true;
    out.incomplete = sampler->incomplete();
    out.mindf = lo;
    out.maxdf = hi;
    // Both channels above 3 give Kelvin and both at most 3 give percent; any other pair gets the
    // mixed label, and a green box of 0 counts as at most 3.
    const char* unit = a > 3 && b > 3 ? ") Kelvin" : a <= 3 && b <= 3 ? ") %" : ")mixUnit";
    out.rangeLabel = "Range:(" + fixed1(lo) + ".." + fixed1(hi) + unit;
    out.title = "T-Difference " + redBox + "-" + greenBox;
    out.prodnr = 3;
    const auto geo = display::PictureGeometry::visIr(s.window);
    // The maximum is marked first, then the minimum, each by a circle in the 7-pixel box around
    // its cell's picture position.
    for (const auto& [row, col] : {std::pair{hiRow, hiCol}, std::pair{loRow, loCol}}) {
        const int x = geo.pictureX(col), y = geo.pictureY(row);
        out.marks.push_back({display::DrawOp::Kind::Circle, x - 3, y - 3, x + 3, y + 3, {255, 0, 0}, {255, 255, 0}, {}});
    }
    return out;
}


BuildResult superseis(const Scene& s, const ComplexSettings& settings, const display::ContrastControls& controls,
                      display::Raster& g, display::WorkPlane& fx) {
    const auto in = complexInputs(s, settings);
    if (in.error) return failure(*in.error);
    auto sampler = WindowSampler::open(s.scene, s.window);
    if (!sampler) return failure(sampler.error());
    const auto geo = display::PictureGeometry::visIr(s.window);
    display::Raster built = g;
    std::vector<double> v, w;
    bool anyValid = false;
    for (std::size_t k = 0; k < 3; ++k) {
        // Free mode compares raw counts for the solar channels.
        PairReader values(s, in.a[k], in.b[k], true, *sampler, nullptr);
        // Extremes start out of reach; a plane with no valid cell keeps them, and every one of its
        // cells is then written as 0.
        double lo = 5000000, hi = -5000000;
        for (int r = 0; r < sampler->rows(); ++r) {
            values.row(r, v, w);
            for (int c = 0; c < sampler->columns(); ++c) {
                const auto i = static_cast<std::size_t>(c);
                if (!validCell(v[i], w[i], in.a[k], in.b[k])) continue;
                lo = std::min(lo, v[i] - w[i]);
                hi = std::max(hi, v[i] - w[i]);
                anyValid = true;
            }
        }
        if (lo == hi) hi += 0.1;
        for (int r = 0; r < sampler->rows(); ++r) {
            values.row(r, v, w);
            for (int c = 0; c < sampler->columns(); ++c) {
                const auto i = static_cast<std::size_t>(c);
                const bool valid = validCell(v[i], w[i], in.a[k], in.b[k]);
                // Example: lo = -4, hi = 6 and d = 1 give trunc(5 * 1023 / 10) = 511.
                const double scaled = valid ? std::trunc((v[i] - w[i] - lo) * 1023 / (hi - lo)) : 0.0;
                // All three planes share work-plane slot 0, which is mapped into raster plane k
                // before the next plane overwrites it.
                fx.at(0, r, c) = static_cast<std::int32_t>(std::clamp(scaled, 0.0, 1023.0));
            }
        }
        // The extremes are set to the full scaled span 0..1023 before mapping, not to the values
        // found.
        fx.fxmax = 1023;
        fx.fxmin = 0;
        display::resalta_c(built, fx, geo, static_cast<int>(k), 1, controls);
    }
    // Checked after all three planes, so one plane with values is enough; fx has been written by
    // then, and only g is left as it was.
    if (!anyValid) return failure(noValues(in));
    g = std::move(built);
    BuildResult out;
    out.ok = true;
    out.incomplete = sampler->incomplete();
    out.title = "Composite of T-differences " + pairs(settings.planes);
    out.prodnr = 6;
    return out;
}

BuildResult superseis_f(const Scene& s, const ComplexSettings& settings, bool tails, display::Raster& g,
                        display::WorkPlane& fx) {
    const auto in = complexInputs(s, settings);
    if (in.error) return failure(*in.error);
    auto sampler = WindowSampler::open(s.scene, s.window);
    if (!sampler) return failure(sampler.error());
    // The sun grid is made once when any of the six channels is 1 to 3 and is shared by the three
    // readers.
    const auto sun = sunIfNeeded(s, *sampler, {in.a[0], in.b[0], in.a[1], in.b[1], in.a[2], in.b[2]}, false);
    const auto geo = display::PictureGeometry::visIr(s.window);
    // A difference above a plane's top takes 1023, or 0 when the settings ask for no colour above.
    const int above = settings.noColourAbove ? 0 : 1023;
    display::Raster built = g;
    std::vector<double> v, w;
    bool anyValid = false;
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& plane = settings.planes[k];
        const auto [lo, hi] = fixedRange(plane);
        PairReader values(s, in.a[k], in.b[k], false, *sampler, sun.get());
        const int slot = static_cast<int>(k);
        for (int r = 0; r < sampler->rows(); ++r) {
            values.row(r, v, w);
            for (int c = 0; c < sampler->columns(); ++c) {
                const auto i = static_cast<std::size_t>(c);
                int value = 0;
                if (validCell(v[i], w[i], in.a[k], in.b[k])) {
                    anyValid = true;
                    const double d = v[i] - w[i];
                    // Example: bottom -4, top 2 and d = -1 give trunc(3 * 1023 / 6) = 511; d = 5
                    // takes `above`, and d = -6 takes 0.
                    value = d > hi ? above : d < lo ? 0 : static_cast<int>(std::trunc((d - lo) * 1023 / (hi - lo)));
                }
                fx.at(slot, r, c) = value;
            }
        }
        // Each plane keeps its own slot k, and its minuend decides the height adjustment in the
        // mapping.
        mapFixedPlane(built, fx, geo, slot, in.a[k], plane, tails);
    }
    if (!anyValid) return failure(noValues(in));
    g = std::move(built);
    return fixedComposite(settings, sampler->incomplete());
}

}  // namespace tesmar::compose
