/*
 * Collects the picture's raster bytes in up to 21 x 21 pixels around a click and, for a
 * single-channel picture, summarises them as a histogram, its entropy and an instability
 * percentage. scatterogramAt clips the window, maps pixels to raster cells, then feeds
 * histogramEntropy and instabilityOf in turn.
 */
#include "viewer/analysis/scatterogram.h"

#include <algorithm>
#include <cmath>

#include "viewer/analysis/fixed_text.h"

namespace tesmar::analysis {

double histogramEntropy(const std::array<int, 256>& histogram, int n) {
    double e = 0;
    for (const int count : histogram) {
        if (count <= 0) continue;
        // Dividing by n + 1 keeps the probabilities summing below 1; an empty histogram gives 0.
        const double p = static_cast<double>(count) / (n + 1);
        e -= p * std::log(p);
    }
    return e;
}

double instabilityOf(double entropy) {
    // E.g. entropy 3.5 gives 40; 3 or less gives 0, and 4.2375 or more is held at 99.
    return std::clamp((entropy - 3) * 80, 0.0, 99.0);
}

Scatterogram scatterogramAt(const display::Raster& g, const display::PictureGeometry& geometry,
                            int x, int y, bool composite) {
    Scatterogram s;
    s.composite = composite;
    const int x0 = std::max(0, x - kScatterogramReach), x1 = std::min(geometry.width - 1, x + kScatterogramReach);
    const int y0 = std::max(0, y - kScatterogramReach), y1 = std::min(geometry.height - 1, y + kScatterogramReach);
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            const int row = geometry.rasterRow(py), col = geometry.rasterCol(px);
            // Pixels outside the raster are skipped and not counted in n.
            if (!display::Raster::inside(row, col)) continue;
            ++s.n;
            if (composite)
                s.pixels.push_back({g.at(0, row, col), g.at(1, row, col), g.at(2, row, col)});
            else
                ++s.histogram[g.at(0, row, col)];
        }
    if (!composite) {
        s.entropy = histogramEntropy(s.histogram, s.n);
        s.instability = instabilityOf(s.entropy);
        s.text = "instability= " + fixedText(s.instability, 0) + "%";
    }
    return s;
}

}  // namespace tesmar::analysis
