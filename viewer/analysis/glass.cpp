#include "viewer/analysis/glass.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tesmar::analysis {

namespace {

// Where the glass position sits in the area, counted from the area's top-left corner on the
// picture: the outline drawn around it is exactly the area.
constexpr int kAbove = kGlassRows / 2;    // picture rows above the position
constexpr int kLeft = kGlassColumns / 2;  // picture columns left of it

// The raster rows and columns the picture's cells occupy.
struct RasterSpan {
    int rows = 0, columns = 0;
    bool holds(int row, int col) const {
        return row >= 0 && row < rows && col >= 0 && col < columns;
    }
};

RasterSpan spanOf(const display::PictureGeometry& g) {
    // Both orientations fill raster rows from 0 and columns from 0.
    return {std::min(g.height, display::kRasterRows), std::min(g.width, display::kRasterCols)};
}

// The seven blocks that shape a cell's neighbourhood, as block offsets from its own block,
// and their centres' distances in cells: own, the next row, the next column, the next
// diagonal, two rows on, two columns on, two diagonals on.
struct Neighbour {
    int rowStep, colStep;
};
constexpr std::array<Neighbour, 7> kNeighbours = {
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}, {2, 2}}};

// The weights of the seven blocks for each cell position within a block, summing to 1.
std::vector<std::array<double, 7>> neighbourWeights(int block) {
    std::vector<std::array<double, 7>> weights(static_cast<std::size_t>(block * block));
    for (int rm = 0; rm < block; ++rm)
        for (int cm = 0; cm < block; ++cm) {
            const int a = rm - block / 2, b = cm - block / 2;
            auto& w = weights[static_cast<std::size_t>(rm * block + cm)];
            double total = 0;
            for (std::size_t k = 0; k < kNeighbours.size(); ++k) {
                const int dr = kNeighbours[k].rowStep * block - a;
                const int dc = kNeighbours[k].colStep * block - b;
                // Own block: distances a and b themselves (the sign is squared away).
                w[k] = 1.0 / (dr * dr + 25.0 + dc * dc);
                total += w[k];
            }
            for (auto& x : w) x /= total;
        }
    return weights;
}

std::uint8_t outputByte(double z, bool inverted) {
    const double v = std::trunc(inverted ? 129.0 - 128.0 * z : 127.0 + 128.0 * z);
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

}  // namespace

int GlassSettings::block() const {
    return 2 * std::clamp(smoother, 3, 5);
}

bool glassInvertsScale(int prodnr, int channel) {
    return prodnr == 1 && channel >= 4 && channel <= 11;
}

GlassArea glassArea(const display::PictureGeometry& geometry, int x, int y) {
    const auto span = spanOf(geometry);
    // The raster cell of the area's top-left picture corner, then the area's lowest raster
    // row and column: flipped pictures run the raster backwards.
    const int topRow = geometry.rasterRow(y - kAbove);
    const int leftCol = geometry.rasterCol(x - kLeft);
    const int firstRow = geometry.screenOrder ? topRow : topRow - (kGlassRows - 1);
    const int firstCol = geometry.screenOrder ? leftCol : leftCol - (kGlassColumns - 1);
    // Inside the picture; a picture smaller than the area starts it at 0 (never below).
    return {std::clamp(firstRow, 0, std::max(0, span.rows - kGlassRows)),
            std::clamp(firstCol, 0, std::max(0, span.columns - kGlassColumns))};
}

GlassCells enhanceGlassArea(const GlassPicture& picture, GlassArea area,
                            const GlassSettings& settings) {
    const int block = settings.block();
    const int blockRows = (kGlassRows + block - 1) / block;
    const int blockCols = (kGlassColumns + block - 1) / block;
    const auto span = spanOf(picture.geometry);
    const auto& g = picture.raster;
    GlassCells cells;
    cells.area = area;

    // Block statistics per plane: mean and spread of the cells that hold a value.
    const auto blocks = static_cast<std::size_t>(blockRows * blockCols);
    std::vector<double> mean(3 * blocks), spread(3 * blocks);
    const double spreadLimit = settings.moreContrast ? 4.0 : 20.0;
    for (int p = 0; p < 3; ++p) {
        std::vector<double> sum(blocks, 0.0), squares(blocks, 0.0);
        std::vector<int> count(blocks, 0);
        for (int r = 0; r < kGlassRows; ++r) {
            const int row = area.firstRow + r;
            for (int c = 0; c < kGlassColumns; ++c) {
                const int col = area.firstColumn + c;
                if (!span.holds(row, col)) continue;
                const int v = g.at(p, row, col);
                if (v == 0 || v == 255) continue;
                const auto b = static_cast<std::size_t>(r / block * blockCols + c / block);
                sum[b] += v;
                squares[b] += static_cast<double>(v) * v;
                ++count[b];
            }
        }
        for (std::size_t b = 0; b < blocks; ++b) {
            // One more than the count: an empty block has mean 0 and takes the least spread.
            const double n = count[b] + 1.0;
            const double m = sum[b] / n;
            const double sd = std::sqrt(std::max(0.0, squares[b] / n - m * m));
            mean[p * blocks + b] = m;
            spread[p * blocks + b] = std::max(1.0, std::min(sd, spreadLimit));
        }
    }

    const auto weights = neighbourWeights(block);
    const double zLimit = 0.5 * std::pow(settings.block() / 2, 3);
    for (int r = 0; r < kGlassRows; ++r) {
        const int row = area.firstRow + r;
        const int br = r / block;
        for (int c = 0; c < kGlassColumns; ++c) {
            const int col = area.firstColumn + c;
            if (!span.holds(row, col)) continue;
            const int bc = c / block;
            const auto& w = weights[static_cast<std::size_t>(r % block * block + c % block)];
            // Blocks past the area's last row or column stand in for the missing ones.
            std::array<std::size_t, 7> at{};
            for (std::size_t k = 0; k < kNeighbours.size(); ++k)
                at[k] = static_cast<std::size_t>(
                    std::min(br + kNeighbours[k].rowStep, blockRows - 1) * blockCols +
                    std::min(bc + kNeighbours[k].colStep, blockCols - 1));
            for (int p = 0; p < 3; ++p) {
                const double* means = &mean[p * blocks];
                const double* spreads = &spread[p * blocks];
                double m = 0, s = 0;
                for (std::size_t k = 0; k < kNeighbours.size(); ++k) {
                    m += w[k] * means[at[k]];
                    s += w[k] * spreads[at[k]];
                }
                const double z = std::clamp((g.at(p, row, col) - m) / s, -zLimit, zLimit);
                cells.at(p, r, c) = outputByte(z, picture.invertedScale);
            }
        }
    }
    return cells;
}

display::Image24 glassView(const GlassCells& cells, const display::PictureGeometry& geometry,
                           int bigger) {
    const int f = std::clamp(bigger, 1, 4);
    display::Image24 view(kGlassColumns * f, kGlassRows * f);
    // The picture row and column of the area's top-left corner; the cells follow the
    // picture's own orientation from there (even past a picture smaller than the area).
    const auto& a = cells.area;
    const int top =
        std::min(geometry.pictureY(a.firstRow), geometry.pictureY(a.firstRow + kGlassRows - 1));
    const int left = std::min(geometry.pictureX(a.firstColumn),
                              geometry.pictureX(a.firstColumn + kGlassColumns - 1));
    for (int y = 0; y < view.height; ++y) {
        const int r = geometry.rasterRow(top + y / f) - a.firstRow;
        for (int x = 0; x < view.width; ++x) {
            const int c = geometry.rasterCol(left + x / f) - a.firstColumn;
            auto* rgb = view.pixel(x, y);
            for (int p = 0; p < 3; ++p) rgb[p] = cells.at(p, r, c);
        }
    }
    return view;
}

GlassOutline glassOutline(const display::PictureGeometry& geometry, GlassArea area) {
    const auto span = spanOf(geometry);
    const int lastRow = std::min(area.firstRow + kGlassRows, span.rows) - 1;
    const int lastCol = std::min(area.firstColumn + kGlassColumns, span.columns) - 1;
    const int ya = geometry.pictureY(area.firstRow), yb = geometry.pictureY(lastRow);
    const int xa = geometry.pictureX(area.firstColumn), xb = geometry.pictureX(lastCol);
    return {std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
}

display::DrawOp glassOutlineMark(const GlassOutline& outline) {
    display::DrawOp op;
    op.kind = display::DrawOp::Kind::Square;
    op.x1 = outline.x1;
    op.y1 = outline.y1;
    op.x2 = outline.x2;
    op.y2 = outline.y2;
    op.pen = {255, 0, 0};
    op.outline = true;
    return op;
}

station::Result<GlassResult> runGlass(const GlassPicture& picture, int x, int y,
                                      const GlassSettings& settings,
                                      std::optional<nav::GeoPoint> place) {
    using R = station::Result<GlassResult>;
    if (picture.scope != 1) return R::failure(kGlassLowResolutionText);
    const auto& geo = picture.geometry;
    if (geo.empty()) return R::failure("There is no picture to look at");
    if (x < 0 || y < 0 || x >= geo.width || y >= geo.height)
        return R::failure("the point lies outside the picture");
    GlassResult out;
    out.x = x;
    out.y = y;
    out.area = glassArea(geo, x, y);
    out.block = settings.block();
    out.cells = enhanceGlassArea(picture, out.area, settings);
    out.view = glassView(out.cells, geo, settings.bigger);
    out.outline = glassOutline(geo, out.area);
    out.place = place;
    return out;
}

}  // namespace tesmar::analysis
