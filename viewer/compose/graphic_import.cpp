/*
 * Moves 24-bit pictures into the three raster planes and back, mirrored in both axes about the
 * geometry's last row and column, so a picture read in and written out keeps its orientation.
 * importGeometry sizes the area from the picture and the g-size limits. importPicture copies one
 * picture's components into their planes, while composeRgbPlanes takes one plane from each of
 * three pictures. bitmapea_p1 and enhanceImported turn the raster back into a picture, plainly or
 * with the fine-contrast sliders.
 */
#include "viewer/compose/graphic_import.h"

#include <algorithm>

#include "viewer/display/fine_contrast.h"

namespace tesmar::compose {

using display::Image24;
using display::Raster;

namespace {

// Component `component` of the used pixels of `picture` into raster plane `plane`, flipped:
// picture row y into raster row lal - y, picture column x into column lac - x.
void fillPlane(const Image24& picture, int component, int plane, const ImportGeometry& geo,
               Raster& g) {
    const auto stride = static_cast<std::size_t>(picture.width) * 3;
    for (int y = 0; y < geo.rows; ++y) {
        const std::uint8_t* src =
            picture.rgb.data() + static_cast<std::size_t>(y) * stride + component;
        std::uint8_t* dst = g.row(plane, geo.lal - y) + geo.lac;
        // Picture pixel (0, 0) lands at raster cell (lal, lac); importGeometry's lal = rows - 1
        // and lac = columns - 1 keep every target at 0 or above.
        for (int x = 0; x < geo.columns; ++x) *(dst - x) = src[static_cast<std::size_t>(x) * 3];
    }
}

}  // namespace

display::PictureGeometry ImportGeometry::picture() const {
    display::PictureGeometry p;
    if (empty()) return p;
    p.width = columns;
    p.height = rows;
    p.lastRow = lal;
    p.lastCol = lac;
    return p;
}

ImportGeometry importGeometry(int width, int height, int gsize, int gsizev) {
    ImportGeometry geo;
    // The picture's last column and row are left out: an 800 x 600 picture gives 799 columns and
    // 599 rows, with lac 798 and lal 598, when the g-size and the raster allow that much.
    const int cols = std::min({width - 1, gsize, display::kRasterCols});
    const int rows = std::min({height - 1, gsizev, display::kRasterRows});
    if (cols <= 0 || rows <= 0) return geo;
    geo.columns = cols;
    geo.rows = rows;
    geo.lal = rows - 1;
    geo.lac = cols - 1;
    return geo;
}

ImportGeometry importPicture(const Image24& picture, Raster& g, int gsize, int gsizev) {
    const auto geo = importGeometry(picture.width, picture.height, gsize, gsizev);
    // The raster is not cleared first, so cells outside the geometry keep what they held.
    for (int p = 0; p < 3; ++p) fillPlane(picture, p, p, geo, g);
    return geo;
}

Image24 bitmapea_p1(const Raster& g, const ImportGeometry& geo) {
    if (geo.empty()) return {};
    Image24 out(geo.columns, geo.rows);
    for (int y = 0; y < geo.rows; ++y) {
        std::array<const std::uint8_t*, 3> rows{};
        for (int p = 0; p < 3; ++p)
            rows[static_cast<std::size_t>(p)] = g.row(p, geo.lal - y) + geo.lac;
        std::uint8_t* dst = out.pixel(0, y);
        for (int x = 0; x < geo.columns; ++x, dst += 3)
            for (std::size_t p = 0; p < 3; ++p) dst[p] = *(rows[p] - x);
    }
    return out;
}

Image24 enhanceImported(const Raster& g, const ImportGeometry& geo, const FineContrast& contrast) {
    std::array<float, 3> media{}, contraste{};
    for (std::size_t p = 0; p < 3; ++p) {
        // Example: slider 20 gives media 100, and spread 0 gives contrast 1.
        media[p] = static_cast<float>(5 * contrast.sliders[p]);
        contraste[p] = static_cast<float>(contrast.spreads[p] + 1);
    }
    return display::bitmapea_c_more(g, geo.picture(), media, contraste, false, false);
}

station::Result<ImportGeometry> composeRgbPlanes(const std::array<const Image24*, 3>& pictures,
                                                 Raster& g, int gsize, int gsizev) {
    using R = station::Result<ImportGeometry>;
    // Starting one above the raster limits lets the smallest of the three pictures decide, while
    // importGeometry still caps the size at the raster.
    int width = display::kRasterCols + 1, height = display::kRasterRows + 1;
    for (const auto* picture : pictures) {
        if (picture == nullptr) return R::failure("a colour plane has no picture");
        width = std::min(width, picture->width);
        height = std::min(height, picture->height);
    }
    const auto geo = importGeometry(width, height, gsize, gsizev);
    if (geo.empty())
        return R::failure("the three pictures share " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels, too few to compose");
    // Cleared only after every refusal, so a refused composition leaves g untouched; plane p then
    // takes component p of picture p.
    g.fill(0);
    for (int p = 0; p < 3; ++p) fillPlane(*pictures[static_cast<std::size_t>(p)], p, p, geo, g);
    return geo;
}

}  // namespace tesmar::compose
