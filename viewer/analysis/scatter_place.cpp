#include "viewer/analysis/scatter_place.h"

#include <algorithm>

#include "viewer/display/picture_fill.h"

namespace tesmar::analysis {

namespace {

using display::PicturePoint;
using display::RasterCell;

int zoomDepth(const display::OverlayContext& c) {
    return c.zoom ? c.zoom->depth() : 0;
}

// The unzoomed raster cell under picture pixel (x, y).
RasterCell unzoomed(const display::OverlayContext& c, int x, int y) {
    RasterCell cell{c.geometry.rasterRow(y), c.geometry.rasterCol(x)};
    return zoomDepth(c) > 0 ? c.zoom->inverse(cell) : cell;
}

// The picture pixels of an unzoomed raster cell: the cell itself, or its block once zoomed.
void cellPixels(const display::OverlayContext& c, RasterCell cell,
                std::vector<PicturePoint>& out) {
    const auto& geo = c.geometry;
    int size = 1;
    if (zoomDepth(c) > 0) {
        const auto at = c.zoom->forward(cell, geo);
        if (!at) return;
        cell = *at;
        size = 1 << zoomDepth(c);
    }
    for (int r = cell.row; r < cell.row + size; ++r)
        for (int k = cell.col; k < cell.col + size; ++k) {
            const int x = geo.pictureX(k), y = geo.pictureY(r);
            if (x >= 0 && y >= 0 && x < geo.width && y < geo.height) out.push_back({x, y});
        }
}

}  // namespace

std::optional<ScatterPlace> scatterPlace(const display::OverlayContext& picture, int x, int y,
                                         int radius) {
    const auto& geo = picture.geometry;
    if (x < 0 || y < 0 || x >= geo.width || y >= geo.height) return std::nullopt;
    const auto cell = unzoomed(picture, x, y);
    if (!picture.hrv)
        return ScatterPlace{picture.window, geo, {geo.pictureX(cell.col), geo.pictureY(cell.row)}};

    // Three HRV rows per stored line; the VIS/IR column is the HRV column divided by 3.
    const auto& s = picture.scene;
    const auto& w = picture.window;
    const int line = w.fil + cell.row / 3;
    const int pixel = (w.fic + cell.col + w.visof) / 3 - s.eac;
    const int lines = s.nol - s.sol + 1;
    if (line < 0 || line >= lines || pixel < 0 || pixel >= s.visir_columns) return std::nullopt;
    const int r = scatterRadius(radius);
    DataWindow base;
    base.degra = 1;
    base.fil = std::max(0, line - r);
    base.lal = std::min(lines, line + r + 1);
    base.fic = std::max(0, pixel - r);
    base.lac = std::min(s.visir_columns, pixel + r + 1);
    const auto baseGeo = display::PictureGeometry::visIr(base);
    return ScatterPlace{base, baseGeo,
                        {baseGeo.pictureX(pixel - base.fic), baseGeo.pictureY(line - base.fil)}};
}

std::vector<PicturePoint> highlightPixels(const display::OverlayContext& picture,
                                          const ScatterSample& s) {
    std::vector<PicturePoint> out;
    if (!picture.hrv) {
        cellPixels(picture, {picture.geometry.rasterRow(s.y), picture.geometry.rasterCol(s.x)},
                   out);
        return out;
    }
    const auto& w = picture.window;
    const int firstRow = 3 * (s.line - picture.scene.sol - w.fil);
    const int firstCol = 3 * s.pixel - w.visof - w.fic;
    for (int r = firstRow; r < firstRow + 3; ++r)
        for (int k = firstCol; k < firstCol + 3; ++k)
            if (r >= 0 && k >= 0 && r <= picture.geometry.lastRow && k <= picture.geometry.lastCol)
                cellPixels(picture, {r, k}, out);
    return out;
}

}  // namespace tesmar::analysis
