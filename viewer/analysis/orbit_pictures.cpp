/*
 * Renders the orbit view's two bitmaps, each a light grey Image24 plus a DrawList of marks.
 * scanPicture sets each chart point as one pixel on a white 400-pixel square with a dotted grid.
 * mapPicture sets each coast point on a map of two pixels a degree, with seven class swatches
 * beside it. Pixels are written at once through fill and set, which both clip to the image.
 * Frames, ticks and words are only queued as DrawOps made by shape, all with a black pen and white
 * fill, for the painter to draw later.
 */
#include "viewer/analysis/orbit_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tesmar::analysis {

namespace {

using display::DrawOp;
using display::Rgb;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrid{200, 200, 200};
constexpr std::uint8_t kPanel = 240;

// Scan chart layout.
constexpr int kScanLeft = 50, kScanTop = 40;
// Margins around the plot give a 480 by 490 pixel image for the 400-pixel plot.
constexpr int kScanWidth = kScanLeft + kScanPlotSize + 30,
              kScanHeight = kScanTop + kScanPlotSize + 50;
constexpr double kScanScale = kScanPlotSize / 4.0;

// World map layout: two pixels a degree.
constexpr int kMapLeft = 20, kMapTop = 30, kMapWidthPx = 720, kMapHeightPx = 360;
constexpr int kPanelLeft = kMapLeft + kMapWidthPx + 20;
// 880 by 430 pixels: the map, then a 120-pixel column on its right for the class panels.
constexpr int kMapWidth = kPanelLeft + 120, kMapHeight = kMapTop + kMapHeightPx + 40;

display::Image24 blank(int width, int height) {
    display::Image24 image(width, height);
    std::memset(image.rgb.data(), kPanel, image.rgb.size());
    return image;
}

// Both corners are inclusive and are clipped to the image, so a rectangle partly outside still
// paints the part that is inside.
void fill(display::Image24& image, int x1, int y1, int x2, int y2, Rgb c) {
    for (int y = std::max(y1, 0); y <= std::min(y2, image.height - 1); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, image.width - 1); ++x) {
            auto* p = image.pixel(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
}

void set(display::Image24& image, int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    auto* p = image.pixel(x, y);
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
}

DrawOp shape(DrawOp::Kind kind, int x1, int y1, int x2, int y2) {
    DrawOp op;
    op.kind = kind;
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    op.pen = kBlack;
    op.fill = kWhite;
    return op;
}
DrawOp line(int x1, int y1, int x2, int y2) {
    return shape(DrawOp::Kind::Line, x1, y1, x2, y2);
}
DrawOp text(int x, int y, std::string words) {
    auto op = shape(DrawOp::Kind::Text, x, y, 0, 0);
    op.text = std::move(words);
    return op;
}
DrawOp frame(int x1, int y1, int x2, int y2) {
    auto op = shape(DrawOp::Kind::Square, x1, y1, x2, y2);
    op.outline = true;
    return op;
}

}  // namespace

OrbitPicture scanPicture(const OrbitScan& scan) {
    OrbitPicture out{blank(kScanWidth, kScanHeight), {}};
    const int right = kScanLeft + kScanPlotSize, bottom = kScanTop + kScanPlotSize;
    fill(out.image, kScanLeft, kScanTop, right - 1, bottom - 1, kWhite);
    // The grid first, so the points lie over it.
    for (int n = -1; n <= 1; ++n) {
        // Grid lines at view -1, 0 and 1 fall on pixels 100, 200 and 300; setting every second
        // pixel makes them dotted.
        const int at = static_cast<int>((n + 2) * kScanScale);
        for (int t = 0; t < kScanPlotSize; t += 2) {
            set(out.image, kScanLeft + at, kScanTop + t, kGrid);
            set(out.image, kScanLeft + t, kScanTop + at, kGrid);
        }
    }
    for (const auto& p : scan.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        // Y is flipped so that positive y points up. Clamping to one pixel past the plot keeps
        // huge values castable to int, and those then fail the bounds test below. Example: x 0.5
        // gives 250, which is column 300; x exactly 2 gives 400, which is column `right` and is
        // dropped.
        const double x = std::clamp((p.x + 2) * kScanScale, -1.0, kScanPlotSize + 1.0);
        const double y = std::clamp((2 - p.y) * kScanScale, -1.0, kScanPlotSize + 1.0);
        const int px = kScanLeft + static_cast<int>(std::floor(x)),
                  py = kScanTop + static_cast<int>(std::floor(y));
        if (px < kScanLeft || py < kScanTop || px >= right || py >= bottom) continue;
        set(out.image, px, py, p.colour);
    }
    auto& m = out.marks;
    m.push_back(frame(kScanLeft - 1, kScanTop - 1, right, bottom));
    for (int n = -2; n <= 2; ++n) {
        // Ticks for -2 to 2 sit at 0 to 400 pixels; the y ticks count up from the bottom edge.
        const int at = static_cast<int>((n + 2) * kScanScale);
        m.push_back(line(kScanLeft + at, bottom, kScanLeft + at, bottom + 4));
        m.push_back(text(kScanLeft + at - 5, bottom + 5, std::to_string(n)));
        m.push_back(line(kScanLeft - 5, bottom - at, kScanLeft - 1, bottom - at));
        m.push_back(text(kScanLeft - 22, bottom - at - 7, std::to_string(n)));
    }
    m.push_back(text(kScanLeft, 10, scan.leftTitle));
    m.push_back(text(kScanLeft, bottom + 25, scan.bottomTitle));
    return out;
}

OrbitPicture mapPicture(const std::vector<OrbitCoastPoint>& coast, const OrbitMap& map,
                        const std::string& title) {
    OrbitPicture out{blank(kMapWidth, kMapHeight), {}};
    fill(out.image, kMapLeft, kMapTop, kMapLeft + kMapWidthPx - 1, kMapTop + kMapHeightPx - 1,
         kWhite);
    const auto n = std::min(coast.size(), map.colours.size());
    for (std::size_t j = 0; j < n; ++j) {
        // Coast coordinates are hundredths of a degree. Longitude 1760 (17.6 E) gives floor(395.2)
        // = 395. The clamps put 180 E and 90 S, which reach 720 and 360, on the last column and
        // the last row.
        const int x = static_cast<int>(std::floor((coast[j].lon / 100.0 + 180) * 2));
        const int y = static_cast<int>(std::floor((90 - coast[j].lat / 100.0) * 2));
        set(out.image, kMapLeft + std::clamp(x, 0, kMapWidthPx - 1),
            kMapTop + std::clamp(y, 0, kMapHeightPx - 1), map.colours[j]);
    }
    auto& m = out.marks;
    m.push_back(frame(kMapLeft - 1, kMapTop - 1, kMapLeft + kMapWidthPx, kMapTop + kMapHeightPx));
    m.push_back(text(kMapLeft, 8, "Orbit focus"));
    m.push_back(text(kMapLeft, kMapTop + kMapHeightPx + 10, title));
    // Swatches sit 40 pixels apart, each filled with its class colour and labelled with that
    // class's upper limit.
    for (std::size_t c = 0; c < 7; ++c) {
        const int top = kMapTop + static_cast<int>(c) * 40;
        fill(out.image, kPanelLeft, top, kPanelLeft + 23, top + 17, kOrbitClassColours[c]);
        m.push_back(frame(kPanelLeft - 1, top - 1, kPanelLeft + 24, top + 18));
        m.push_back(text(kPanelLeft + 30, top + 2, limitText(map.limits[c])));
    }
    return out;
}

}  // namespace tesmar::analysis
