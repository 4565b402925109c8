/*
 * Turns the counts of one work-plane component into a red/cyan pair. anaglyphThreshold splits the
 * count range at w. anaglyphDepth maps each count to a depth through two gamma curves that meet at
 * w. anaglyphPlanes writes that depth's byte to green and blue, and a column-shifted copy to red.
 * closeRedGaps runs afterwards over the red plane.
 */
#include "viewer/missions/anaglyph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tesmar::missions {

namespace {
constexpr double kGamma = 2.2;
}

int anaglyphChannel(int entry) { return entry >= 4 && entry <= 11 ? entry : 9; }

int anaglyphThreshold(int a, int b, int adjustHeight) {
    // The product (b - a) S is an integer product taken before dividing by 5.0: a = 100, b = 200,
    // S = 2 gives 100 + 40 = 140.
    return a + static_cast<int>(std::trunc((b - a) * std::clamp(adjustHeight, 0, 5) / 5.0));
}

double anaglyphDepth(int count, int a, int b, int w) {
    if (b <= a) return 0;
    const double span = b - a;
    double d;
    // Count a gives 1 and count b gives 0, and both branches give 1 - ((w - a)/span)^2.2 at w.
    // With a = 100, b = 200, w = 140, count 120 gives about 0.97 and count 170 gives about 0.27 ×
    // 0.87 ≈ 0.23.
    if (count <= w) {
        d = 1 - std::pow(std::max(0.0, (count - a) / span), kGamma);
    } else {
        d = (1 - std::pow((count - w) / static_cast<double>(b - w), 1 / kGamma)) *
            (1 - std::pow((w - a) / span, kGamma));
    }
    // A count above w with w = b divides by zero, and one past b drives d below 0; both end as 0.
    return std::isfinite(d) ? std::clamp(d, 0.0, 1.0) : 0.0;
}

AnaglyphPlanes anaglyphPlanes(const display::WorkPlane& fx, int rows, int columns, int adjustHeight,
                              display::Raster& g) {
    AnaglyphPlanes out;
    rows = std::min(rows, display::kRasterRows);
    columns = std::min(columns, display::kRasterCols);
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < rows; ++r) std::memset(g.row(p, r), 0, static_cast<std::size_t>(columns));
    out.fxmin = fx.fxmin;
    out.fxmax = fx.fxmax;
    if (!(out.fxmin < out.fxmax)) return out;
    const int a = out.fxmin, b = out.fxmax;
    out.threshold = anaglyphThreshold(a, b, adjustHeight);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double d = anaglyphDepth(fx.at(0, r, c), a, b, out.threshold);
            const auto v = static_cast<std::uint8_t>(std::trunc(255 * d));
            g.at(1, r, c) = v;
            g.at(2, r, c) = v;
            // Warm ground moves west; what would leave the window is dropped.
            const int shifted = c + static_cast<int>(std::trunc(kAnaglyphMaxShift * (1 - d)));
            if (shifted < columns) g.at(0, r, shifted) = v;
        }
    out.drawn = true;
    return out;
}

void closeRedGaps(display::Raster& g, int rows, int columns, int first) {
    rows = std::min(rows, display::kRasterRows);
    columns = std::min(columns, display::kRasterCols);
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* red = g.row(0, r);
        // The scan runs left to right, so a cell just filled becomes red[c - 2] of the next test,
        // and a run of zeros after a value above 40 is filled cell by cell.
        for (int c = std::max(first, 2); c < columns; ++c)
            if (red[c - 1] == 0 && red[c - 2] > 40)
                red[c - 1] = red[c] < 41 ? red[c - 2] : static_cast<std::uint8_t>((red[c] + red[c - 2]) / 2);
    }
}

}  // namespace tesmar::missions
