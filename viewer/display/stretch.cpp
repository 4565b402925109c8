/*
 * Renders the raster into a 24-bit picture through byte tables, one per colour plane. Each stretch
 * fills a 3 x 256 table with `render`, and `renderTables` maps every screen pixel through the
 * geometry to a raster cell and looks up that cell's byte in the table. The statistical and
 * logistic stretches first call `planeStatistics` over the cells the geometry shows. They then
 * build their tables from each plane's mean and spread. Screen pixels whose cell falls outside the
 * raster are never written.
 */
#include "viewer/display/stretch.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tesmar::display {

namespace {

// The rendered byte depends only on the plane and the raster byte: it is worked out once for
// each of the 3 x 256 pairs and looked up for every cell.
template <class PerComponent>
Image24 render(const Raster& g, const PictureGeometry& geo, PerComponent value) {
    // Filled plane by plane for every byte value, so the stretch lambda runs 768 times however
    // large the picture is.
    PlaneTables table;
    for (int p = 0; p < 3; ++p)
        for (int v = 0; v < 256; ++v)
            table[static_cast<std::size_t>(p)][static_cast<std::size_t>(v)] =
                value(p, static_cast<std::uint8_t>(v));
    return renderTables(g, geo, table);
}

// Gain of the statistical stretch for contrast levels -2 to 4. The HRV row is not linear at
// its ends (50 and 230): it is the table the users know.
double stretchGain(PictureKind kind, int level) {
    static constexpr double visIr[7] = {10, 50, 90, 130, 170, 210, 250};
    static constexpr double hrv[7] = {50, 70, 100, 130, 160, 190, 230};
    // Levels outside -2 to 4 are clamped first. Level 1 gives index 3 and a gain of 130 in both
    // rows, and level -5 reads as -2, which gives 10 for VIS/IR and 50 for HRV.
    const auto i = static_cast<std::size_t>(std::clamp(level, -2, 4) + 2);
    return kind == PictureKind::SingleHrv ? hrv[i] : visIr[i];
}

std::uint8_t clip(double v) {
    // Values strictly between 0 and 255 are truncated toward zero, so 127.9 becomes 127 and 300
    // becomes 255.
    if (!(v > 0)) return 0;  // also NaN
    return v >= 255 ? 255 : static_cast<std::uint8_t>(v);
}

}  // namespace

Image24 renderTables(const Raster& g, const PictureGeometry& geo, const PlaneTables& table, bool blackWithoutData) {
    // A negative width or height in the geometry gives an empty image rather than a negative size.
    Image24 out(std::max(geo.width, 0), std::max(geo.height, 0));
    for (int y = 0; y < out.height; ++y) {
        const int row = geo.rasterRow(y);
        for (int x = 0; x < out.width; ++x) {
            const int col = geo.rasterCol(x);
            std::uint8_t* px = out.pixel(x, y);
            // Pixels that map outside the raster are skipped, so they keep whatever the new image
            // holds there.
            if (!Raster::inside(row, col)) continue;
            if (blackWithoutData && g.at(0, row, col) == 0 && g.at(1, row, col) == 0 && g.at(2, row, col) == 0) continue;
            for (std::size_t p = 0; p < 3; ++p)
                px[p] = table[p][g.at(static_cast<int>(p), row, col)];
        }
    }
    return out;
}

// Each plane is counted once per screen pixel, so a raster cell that several pixels show is
// weighted that many times.
PlaneStats planeStatistics(const Raster& g, const PictureGeometry& geo) {
    PlaneStats st;
    for (int p = 0; p < 3; ++p) {
        // Counted per byte value first: the sums of whole numbers are then exact.
        std::array<long, 256> histogram{};
        for (int y = 0; y < geo.height; ++y) {
            const int row = geo.rasterRow(y);
            for (int x = 0; x < geo.width; ++x) {
                const int col = geo.rasterCol(x);
                if (Raster::inside(row, col)) ++histogram[g.at(p, row, col)];
            }
        }
        double s = 0, q = 0;
        long n = 0;
        // Only the values 1 to 254 enter the sums. That is how marks (0) and saturation (255) are
        // left out.
        for (int v = 1; v < 255; ++v) {
            const long k = histogram[static_cast<std::size_t>(v)];
            s += static_cast<double>(v) * static_cast<double>(k);
            q += static_cast<double>(v) * v * static_cast<double>(k);
            n += k;
        }
        // The divisor is the count plus one. Three cells at 100 give s = 300 and a count of 4, so
        // the mean is 75 and the variance is 30000/4 - 5625 = 1875.
        const double count = static_cast<double>(n + 1);
        const double mean = s / count;
        const double var = q / count - mean * mean;
        st.mean[static_cast<std::size_t>(p)] = mean;
        // A variance that is not positive falls back to a spread of 120. This covers a plane with
        // no counted values, whose sums are all zero.
        st.sd[static_cast<std::size_t>(p)] = var > 0 ? std::sqrt(var) : 120.0;
        // Read by the stretches to show a picture black when its blue plane has no counted value.
        st.anyValid[static_cast<std::size_t>(p)] = n > 0;
    }
    return st;
}

Image24 bitmapea(const Raster& g, const PictureGeometry& geo) {
    return render(g, geo, [](int, std::uint8_t v) { return v; });
}

Image24 bitmapea_r(const Raster& g, const PictureGeometry& geo) {
    return render(g, geo, [](int, std::uint8_t v) { return static_cast<std::uint8_t>(255 - v); });
}

Image24 bitmapea_c(const Raster& g, const PictureGeometry& geo, PictureKind kind,
                   const ContrastControls& c) {
    // With an empty geometry nothing is measured or rendered.
    if (geo.empty()) return {};
    const auto st = planeStatistics(g, geo);
    const double gain = stretchGain(kind, c.contrastLevel);
    // Only a single VIS/IR picture can be inverted. The flag is ignored for HRV and composites.
    const bool invert = kind == PictureKind::SingleVisIr && c.inverted;
    // A picture whose blue plane holds nothing but marks and saturation shows black.
    const bool black = kind != PictureKind::SingleHrv && !st.anyValid[2];
    return render(g, geo, [&](int p, std::uint8_t v) -> std::uint8_t {
        if (black) return 0;
        const auto i = static_cast<std::size_t>(p);
        // With gain 130, mean 100 and sd 20, the byte 101 gives trunc(130 / 20.1) = 6, which
        // renders as 133. The byte 120 gives 129, and 127 + 129 clips to 255.
        const double d = std::trunc(gain * (v - st.mean[i]) / (st.sd[i] + 0.1));
        return clip(invert ? 127 - d : 127 + d);
    });
}

Image24 bitmapea_x(const Raster& g, const PictureGeometry& geo, PictureKind kind,
                   const ContrastControls& c) {
    if (geo.empty()) return {};
    const auto st = planeStatistics(g, geo);
    // Adjust height 0 to 5 becomes a = -3 to 2. The shift a * sd * |a| / 10 keeps the sign of a,
    // so with a = 2 and sd 20 the curve moves by 8.
    const double a = c.adjustHeight - 3;
    // Contrast level 0 gives a slope factor of 1.6. At v = mean - shift the logistic is 255 / 2,
    // which truncates to 127.
    const double gain = (c.contrastLevel + 3.2) / 2;
    const bool visIr = kind != PictureKind::SingleHrv;
    const bool invert = kind == PictureKind::SingleVisIr && c.inverted;
    return render(g, geo, [&](int p, std::uint8_t v) -> std::uint8_t {
        const auto i = static_cast<std::size_t>(p);
        // A VIS/IR picture with no counted blue value shows black only in the planes whose mean is
        // exactly 0.
        if (visIr && !st.anyValid[2] && st.mean[i] == 0) return 0;
        const double shift = a * st.sd[i] * std::fabs(a) / 10;
        const auto value =
            clip(std::trunc(255 / (1 + std::exp(-gain * (v - st.mean[i] + shift) / 42))));
        return invert ? static_cast<std::uint8_t>(255 - value) : value;
    });
}

}  // namespace tesmar::display
