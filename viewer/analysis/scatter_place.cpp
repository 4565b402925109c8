/*
 * Turns a click on the picture on screen into a square of VIS/IR cells to scatter, reads and
 * samples that square, and maps cells back onto the picture. scatterPlace picks the grid window
 * and the centre cell, undoing the zoom for the clicked pixel. runScatter builds the square on
 * that grid, reads its counts through placeContext with no zoom and no HRV, then derives samples
 * and statistics. highlightPixels and squareOutline go the other way, from grid cells to picture
 * pixels, through cellPixels and the zoom's forward mapping. squareOutline maps the run's cells
 * with the scene offsets and zoom of the picture context it is given.
 */
#include "viewer/analysis/scatter_place.h"

#include <algorithm>

#include "viewer/analysis/cell_counts.h"
#include "viewer/display/picture_fill.h"

namespace tesmar::analysis {

namespace {

using display::PicturePoint;
using display::RasterCell;

// A missing zoom counts as depth 0, so callers can test depth > 0 without checking the pointer
// themselves.
int zoomDepth(const display::OverlayContext& c) {
    return c.zoom ? c.zoom->depth() : 0;
}

// The unzoomed raster cell under picture pixel (x, y).
RasterCell unzoomed(const display::OverlayContext& c, int x, int y) {
    // The pixel first becomes a cell of the raster as displayed; with a zoom, inverse takes that
    // back to the cell of the unzoomed raster.
    RasterCell cell{c.geometry.rasterRow(y), c.geometry.rasterCol(x)};
    return zoomDepth(c) > 0 ? c.zoom->inverse(cell) : cell;
}

// The picture pixels of an unzoomed raster cell: the cell itself, or its block once zoomed.
void cellPixels(const display::OverlayContext& c, RasterCell cell,
                std::vector<PicturePoint>& out) {
    const auto& geo = c.geometry;
    int size = 1;
    if (zoomDepth(c) > 0) {
        // forward gives the first row and column of the cell's block in the zoomed raster; an
        // empty result adds no pixels at all.
        const auto at = c.zoom->forward(cell, geo);
        if (!at) return;
        cell = *at;
        // At depth d each cell becomes a 2^d by 2^d block, e.g. depth 2 gives 4 x 4 = 16 pixels.
        size = 1 << zoomDepth(c);
    }
    for (int r = cell.row; r < cell.row + size; ++r)
        for (int k = cell.col; k < cell.col + size; ++k) {
            const int x = geo.pictureX(k), y = geo.pictureY(r);
            // Pixels off the picture are dropped, so fewer than size x size points, or none, may
            // be added.
            if (x >= 0 && y >= 0 && x < geo.width && y < geo.height) out.push_back({x, y});
        }
}

}  // namespace

std::optional<ScatterPlace> scatterPlace(const display::OverlayContext& picture, int x, int y,
                                         int radius) {
    const auto& geo = picture.geometry;
    if (x < 0 || y < 0 || x >= geo.width || y >= geo.height) return std::nullopt;
    const auto cell = unzoomed(picture, x, y);
    // On a VIS/IR picture the square uses the picture's own window and geometry; the centre is the
    // unzoomed cell's pixel, not the click itself.
    if (!picture.hrv)
        return ScatterPlace{picture.window, geo, {geo.pictureX(cell.col), geo.pictureY(cell.row)}};

    // Three HRV rows per stored line; the VIS/IR column is the HRV column divided by 3.
    const auto& s = picture.scene;
    const auto& w = picture.window;
    const int line = w.fil + cell.row / 3;
    // E.g. fic 30, col 5 and visof 1 give 36 / 3 = 12, minus the scene's eac.
    const int pixel = (w.fic + cell.col + w.visof) / 3 - s.eac;
    const int lines = s.nol - s.sol + 1;
    // An HRV pixel with no stored VIS/IR pixel behind it gets no place.
    if (line < 0 || line >= lines || pixel < 0 || pixel >= s.visir_columns) return std::nullopt;
    const int r = scatterRadius(radius);
    DataWindow base;
    // degra 1 counts every stored pixel of the window.
    base.degra = 1;
    base.fil = std::max(0, line - r);
    base.lal = std::min(lines, line + r + 1);
    base.fic = std::max(0, pixel - r);
    base.lac = std::min(s.visir_columns, pixel + r + 1);
    const auto baseGeo = display::PictureGeometry::visIr(base);
    // The centre is re-expressed relative to the new window's first line and column.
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
    // A sample's line, less the scene's first line and the window's, becomes three HRV rows, e.g.
    // a difference of 4 gives rows 12 to 14.
    const int firstRow = 3 * (s.line - picture.scene.sol - w.fil);
    const int firstCol = 3 * s.pixel - w.visof - w.fic;
    for (int r = firstRow; r < firstRow + 3; ++r)
        for (int k = firstCol; k < firstCol + 3; ++k)
            if (r >= 0 && k >= 0 && r <= picture.geometry.lastRow && k <= picture.geometry.lastCol)
                cellPixels(picture, {r, k}, out);
    return out;
}

station::Result<ScatterRun> runScatter(const display::OverlayContext& picture,
                                       ScatterChannels channels, int x, int y, int radius) {
    using R = station::Result<ScatterRun>;
    // A click off the picture or over no stored pixel fails here with a message.
    const auto place = scatterPlace(picture, x, y, radius);
    if (!place) return R::failure("the point lies on no stored pixel of the file");
    ScatterRun run{*place, {}, {}, {}, false};
    const auto& geo = place->geometry;
    // The square is clipped to the place's geometry, not to the picture on screen.
    run.square = scatterSquare(place->centre.x, place->centre.y, radius, place->window.degra,
                               geo.width, geo.height);
    const auto ctx = placeContext(picture, *place);
    // An absent channel is refused rather than read: its place in the line block holds the
    // next channel's record.
    const auto counts = readCellCounts(ctx, {channels.r, channels.g, channels.b}, run.square.x0,
                                       run.square.y0, run.square.x1, run.square.y1);
    // Read errors, including an absent channel, become the run's failure.
    if (!counts) return R::failure(counts.error());
    // A short file still yields a run, flagged incomplete.
    run.incomplete = counts->incomplete;
    run.samples = scatterSamples(ctx, *counts, channels, scatterCalibration(picture.scene, channels),
                                 run.square);
    run.stats = scatterStatistics(run.samples);
    return run;
}

std::optional<display::DrawOp> squareOutline(const display::OverlayContext& picture,
                                             const ScatterRun& run) {
    const auto& sq = run.square;
    if (sq.empty()) return std::nullopt;
    const auto cells = display::cellMapping(run.place.window);
    const auto& geo = run.place.geometry;
    // x0 and y0 start beyond any reachable pixel and x1, y1 at -1, so x1 still at -1 means no
    // border cell reached the picture.
    int x0 = geo.width + picture.geometry.width, y0 = x0, x1 = -1, y1 = -1;
    const auto take = [&](int x, int y) {
        // Each cell becomes a sample numbered as the scene numbers lines and pixels (stored index
        // plus sol and eac), so highlightPixels can place it on any kind of picture.
        const ScatterSample s{x, y, cells.storedLine(geo.rasterRow(y)) + picture.scene.sol,
                              cells.storedPixel(geo.rasterCol(x)) + picture.scene.eac, 0, 0, 0};
        for (const auto& p : highlightPixels(picture, s)) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    };
    // The border cells are enough to bound the square.
    for (int x = sq.x0; x <= sq.x1; ++x) take(x, sq.y0), take(x, sq.y1);
    for (int y = sq.y0; y <= sq.y1; ++y) take(sq.x0, y), take(sq.x1, y);
    if (x1 < 0) return std::nullopt;
    // Right and bottom are one past the last lit pixel, so a single pixel gives a 1 x 1 square.
    display::DrawOp outline{display::DrawOp::Kind::Square, x0, y0, x1 + 1, y1 + 1,
                            {255, 0, 0}, {255, 0, 0}, {}};
    outline.outline = true;
    return outline;
}

}  // namespace tesmar::analysis
