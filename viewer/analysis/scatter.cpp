/*
 * Builds the channel-scatter data. scatterSquare turns a click into a square of picture cells, and
 * scatterCalibration gathers the three channels' calibrations and the sun geometry. scatterSamples
 * turns each held cell into a full-disk line and pixel with three physical values, keeping only
 * cells where all three are above 0. scatterPoint and scatterColour place and colour each sample
 * for the mode, scatterStatistics summarises them, and scatterSelected picks those inside a chart
 * rectangle. rasterScatterSamples reads raster bytes instead, for pictures without a file.
 */
#include "viewer/analysis/scatter.h"

#include <algorithm>
#include <cmath>

#include "viewer/display/picture_fill.h"
#include "viewer/scene/channels.h"

namespace tesmar::analysis {

namespace {

// Unpacks a 24-bit colour with red in the low byte: 0x0080FF gives red 255, green 128, blue 0.
display::Rgb fromLowRed(std::uint32_t c) {
    return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
            static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}

// A value of 0 leaves the cell out of the chart: no calibration result, or no sun or place to
// reckon a solar channel's albedo with.
double valueOf(int channel, const ChannelCalibration& c,
               const std::optional<calib::SolarGeometry>& sun, std::uint16_t count,
               const nav::GeoPoint* at) {
    // An infrared channel needs only the count. A non-finite brightness temperature becomes 0, so
    // the cell is dropped.
    if (channels::infrared(channel)) {
        const double t = calib::brightnessTemperature(channel, c, count);
        return std::isfinite(t) ? t : 0;
    }
    if (!sun || !at) return 0;
    // A solar channel needs the sun geometry and the cell's place; a missing result also becomes
    // 0.
    return calib::channelValue(channel, c, *sun, count, at->lon, at->lat).value_or(0);
}

}  // namespace

std::optional<ScatterMode> scatterModeOf(int number) {
    // Numbers 1 .. 4 are the enumerators' own values, so the cast is direct.
    if (number < 1 || number > 4) return std::nullopt;
    return static_cast<ScatterMode>(number);
}

station::Result<ScatterChannels> scatterChannels(int r, int g, int b) {
    using R = station::Result<ScatterChannels>;
    for (const int k : {r, g, b})
        if (k < 1 || k > 11)
            return R::failure("channel " + std::to_string(k) +
                              " is not a VIS/IR channel (1 to 11)");
    return ScatterChannels{r, g, b};
}

int scatterRadius(int entry) {
    return std::clamp(entry, 0, kScatterMaxRadius);
}

CellSquare scatterSquare(int x, int y, int radius, int degra, int width, int height) {
    // Only every degra-th stored pixel has a cell, so the radius in cells is whole steps of it.
    const int h = scatterRadius(radius) / std::max(1, degra);
    return {std::max(0, x - h), std::max(0, y - h), std::min(width - 1, x + h),
            std::min(height - 1, y + h)};
}

ScatterCalibration scatterCalibration(const NativeScene& scene, ScatterChannels c) {
    ScatterCalibration cal;
    const int k[3] = {c.r, c.g, c.b};
    for (std::size_t i = 0; i < 3; ++i)
        cal.rgb[i] = scene.calibration[static_cast<std::size_t>(k[i] - 1)];
    cal.sun = calib::geome(scene.bsc);
    return cal;
}

std::vector<ScatterSample> scatterSamples(const display::OverlayContext& ctx,
                                          const CellCounts& counts, ScatterChannels channels,
                                          const ScatterCalibration& cal, CellSquare square) {
    std::vector<ScatterSample> out;
    const auto cells = display::cellMapping(ctx.window);
    // A place is reckoned only when some channel is solar (1 to 3), since only albedo needs it.
    const bool solar = channels.r <= 3 || channels.g <= 3 || channels.b <= 3;
    for (int y = square.y0; y <= square.y1; ++y) {
        // The picture row goes to a raster row, then to a stored line of the window. Adding
        // ctx.scene.sol numbers it on the full-disk grid, and ctx.scene.eac does the same for
        // pixels.
        const int line = cells.storedLine(ctx.geometry.rasterRow(y)) + ctx.scene.sol;
        for (int x = square.x0; x <= square.x1; ++x) {
            if (!counts.holds(x, y)) continue;
            const int pixel = cells.storedPixel(ctx.geometry.rasterCol(x)) + ctx.scene.eac;
            std::optional<nav::GeoPoint> place;
            if (solar) place = nav::lintogeo(line, pixel, ctx.nav);
            // at stays null when no place was reckoned, which makes any solar value 0 and drops
            // the cell.
            const nav::GeoPoint* at = place ? &*place : nullptr;
            ScatterSample s{x, y, line, pixel, 0, 0, 0};
            s.vR = valueOf(channels.r, cal.rgb[0], cal.sun, counts.at(0, x, y), at);
            s.vG = valueOf(channels.g, cal.rgb[1], cal.sun, counts.at(1, x, y), at);
            s.vB = valueOf(channels.b, cal.rgb[2], cal.sun, counts.at(2, x, y), at);
            if (s.vR > 0 && s.vG > 0 && s.vB > 0) out.push_back(s);
        }
    }
    return out;
}

std::vector<ScatterSample> rasterScatterSamples(const display::Raster& g,
                                                const display::PictureGeometry& geometry, int x,
                                                int y, int radius) {
    std::vector<ScatterSample> out;
    // With degra 1, the radius counts picture pixels directly.
    const auto square = scatterSquare(x, y, radius, 1, geometry.width, geometry.height);
    for (int py = square.y0; py <= square.y1; ++py) {
        const int row = geometry.rasterRow(py);
        for (int px = square.x0; px <= square.x1; ++px) {
            const int col = geometry.rasterCol(px);
            if (!display::Raster::inside(row, col)) continue;
            const double r = g.at(0, row, col), gr = g.at(1, row, col), b = g.at(2, row, col);
            // Planes 0, 1 and 2 give vR, vG and vB; line and pixel stay 0.
            if (r > 0 && gr > 0 && b > 0) out.push_back({px, py, 0, 0, r, gr, b});
        }
    }
    return out;
}

GridSpan scatterGridSpan(const display::OverlayContext& ctx, CellSquare square) {
    const auto cells = display::cellMapping(ctx.window);
    const auto line = [&](int y) {
        return cells.storedLine(ctx.geometry.rasterRow(y)) + ctx.scene.sol;
    };
    const auto pixel = [&](int x) {
        return cells.storedPixel(ctx.geometry.rasterCol(x)) + ctx.scene.eac;
    };
    // The picture may run against the grid (north up, east right), so the ends are sorted.
    GridSpan span;
    span.lines = {std::min(line(square.y0), line(square.y1)),
                  std::max(line(square.y0), line(square.y1))};
    span.pixels = {std::min(pixel(square.x0), pixel(square.x1)),
                   std::max(pixel(square.x0), pixel(square.x1))};
    return span;
}

std::array<double, 2> scatterPoint(ScatterMode mode, const ScatterSample& s) {
    switch (mode) {
        case ScatterMode::RedVsGreen:
            // The pair is {horizontal, vertical}: mode 1 plots vR up against vG across.
            return {s.vG, s.vR};
        case ScatterMode::RedGreenVsGreen:
            return {s.vG, s.vR - s.vG};
        case ScatterMode::RedGreenVsBlue:
            return {s.vB, s.vR - s.vG};
        case ScatterMode::RedGreenVsGreenBlue:
            return {s.vG - s.vB, s.vR - s.vG};
    }
    return {0, 0};
}

display::Rgb scatterColour(ScatterMode mode, ScatterDots dots, RecipeColour recipe,
                           const ScatterSample& s, std::optional<std::uint32_t> kept) {
    switch (mode) {
        case ScatterMode::RedVsGreen:
            // The kept colour is offset by 0x8000 in mode 1 and by 255 in mode 2, then cut to 24
            // bits. For example, kept 0xFFFF80 in mode 2 gives 0x00007F, which is red 127.
            return kept ? fromLowRed((*kept + 0x8000U) & 0xFFFFFFU) : display::Rgb{0, 128, 0};
        case ScatterMode::RedGreenVsGreen:
            return kept ? fromLowRed((*kept + 255U) & 0xFFFFFFU) : display::Rgb{255, 0, 0};
        case ScatterMode::RedGreenVsBlue:
        case ScatterMode::RedGreenVsGreenBlue:
            // The recipe is used only with dust or natural dots and a non-null recipe; otherwise
            // mode 3 is blue and mode 4 maroon.
            if (dots != ScatterDots::Plain && recipe) return fromLowRed(recipe(s.vR, s.vG, s.vB));
            return mode == ScatterMode::RedGreenVsBlue ? display::Rgb{0, 0, 255}
                                                       : display::Rgb{128, 0, 0};
    }
    return {0, 0, 0};
}

std::string scatterTitle(ScatterMode mode, ScatterChannels c) {
    const auto r = std::to_string(c.r), g = std::to_string(c.g), b = std::to_string(c.b);
    const std::string vs = " (vertical) vs (horizontal) ";
    switch (mode) {
        case ScatterMode::RedVsGreen:
            return r + vs + g;
        case ScatterMode::RedGreenVsGreen:
            return r + "-" + g + vs + g;
        case ScatterMode::RedGreenVsBlue:
            return r + "-" + g + vs + b;
        case ScatterMode::RedGreenVsGreenBlue:
            return r + "-" + g + vs + g + "-" + b;
    }
    return {};
}

ScatterStatistics scatterStatistics(const std::vector<ScatterSample>& samples) {
    ScatterStatistics st;
    st.n = static_cast<int>(samples.size());
    // With no samples, mean and sd stay 0 and no correlation is set.
    if (st.n == 0) return st;
    const auto values = [](const ScatterSample& s) {
        return std::array<double, 3>{s.vR, s.vG, s.vB};
    };
    std::array<double, 3> sum{};
    for (const auto& s : samples)
        for (std::size_t k = 0; k < 3; ++k) sum[k] += values(s)[k];
    for (std::size_t k = 0; k < 3; ++k) st.mean[k] = sum[k] / st.n;
    // Moments about the mean: the sums of squares less the squared mean cancel badly for
    // values near 300 K, and can even come out below 0.
    std::array<double, 3> var{};
    std::array<double, 3> cov{};  // RG, RB, GB
    for (const auto& s : samples) {
        const auto v = values(s);
        const double d[3] = {v[0] - st.mean[0], v[1] - st.mean[1], v[2] - st.mean[2]};
        for (std::size_t k = 0; k < 3; ++k) var[k] += d[k] * d[k];
        cov[0] += d[0] * d[1];
        cov[1] += d[0] * d[2];
        cov[2] += d[1] * d[2];
    }
    bool spread = true;
    for (std::size_t k = 0; k < 3; ++k) {
        // These are population moments, divided by n rather than n - 1.
        var[k] = std::max(0.0, var[k] / st.n);
        st.sd[k] = std::sqrt(var[k]);
        // A constant channel's mean is rounded, which leaves a variance of rounding noise: that
        // is no spread to divide by.
        if (!(st.sd[k] > 1e-9 * std::max(1.0, std::abs(st.mean[k])))) spread = false;
    }
    if (spread) {
        // The three correlations are set together or not at all.
        st.rRG = cov[0] / st.n / (st.sd[0] * st.sd[1]);
        st.rRB = cov[1] / st.n / (st.sd[0] * st.sd[2]);
        st.rGB = cov[2] / st.n / (st.sd[1] * st.sd[2]);
    }
    return st;
}

std::vector<ScatterSample> scatterSelected(const std::vector<ScatterSample>& samples,
                                           ScatterMode mode, ScatterSelection s) {
    // The corners are put in order, so x1 = 5, x2 = 2 becomes 2, 5.
    if (s.x1 > s.x2) std::swap(s.x1, s.x2);
    if (s.y1 > s.y2) std::swap(s.y1, s.y2);
    // Samples are cells of the picture, so a highlight never falls outside it.
    std::vector<ScatterSample> out;
    for (const auto& sample : samples) {
        const auto [h, v] = scatterPoint(mode, sample);
        // The comparisons are strict: a point lying on the selection's edge is not picked.
        if (h > s.x1 && h < s.x2 && v > s.y1 && v < s.y2) out.push_back(sample);
    }
    return out;
}

}  // namespace tesmar::analysis
