#pragma once
// Pictures brought back into the display raster: where an imported picture's pixels go, its
// rendering, its fine-contrast enhancement, and the RGB creator that builds one colour
// picture from one component of each of three pictures. Imported pictures carry no
// navigation or calibration; they only fill the raster and its window bounds.

#include <array>
#include <cstdint>

#include "common/result.h"
#include "viewer/display/picture_geometry.h"
#include "viewer/display/raster.h"

namespace tesmar::compose {

// The display size the desktop starts with, which bounds what is imported.
inline constexpr int kImportColumns = 920, kImportRows = 740;

// The cells an imported picture fills. The last row and column of the picture are always
// dropped; the window bounds are inclusive (fil..lal rows, fic..lac columns).
struct ImportGeometry {
    int columns = 0;  // W1
    int rows = 0;     // H1
    int fil = 0, lal = -1, fic = 0, lac = -1;

    bool empty() const { return columns <= 0 || rows <= 0; }
    // The same cells as a picture geometry of the flipped layout: picture pixel (x, y) is
    // raster row lal - y, column lac - x.
    display::PictureGeometry picture() const;
};

// The geometry of a w x h picture on a display of gsize x gsizev (both capped at the raster).
ImportGeometry importGeometry(int width, int height, int gsize = kImportColumns,
                              int gsizev = kImportRows);

// Copies the used pixels of `picture` into planes 0, 1, 2 of `g`. Cells outside the
// geometry keep what they held.
ImportGeometry importPicture(const display::Image24& picture, display::Raster& g,
                             int gsize = kImportColumns, int gsizev = kImportRows);

// The picture of the imported cells, at full resolution whatever scope the desktop shows:
// an imported picture has no scope of its own.
display::Image24 bitmapea_p1(const display::Raster& g, const ImportGeometry& geometry);

// The fine-contrast settings as the window's controls hold them: centre sliders and spreads.
struct FineContrast {
    std::array<int, 3> sliders{26, 26, 26};
    std::array<int, 3> spreads{30, 30, 30};
};

// The imported cells through the fine contrast: each component
// trunc((v - 5 slider) x 100 / (spread + 1)), clipped to 0..255. Never inverted: an imported
// picture is not an infrared channel, whatever it shows.
display::Image24 enhanceImported(const display::Raster& g, const ImportGeometry& geometry,
                                 const FineContrast& contrast);

// The RGB creator: plane p takes component p of picture p, over the size the three share
// (the smallest of each side). The raster is cleared first, so no cell of an earlier picture
// shows through. Refused when the common size leaves nothing to show.
station::Result<ImportGeometry> composeRgbPlanes(
    const std::array<const display::Image24*, 3>& pictures, display::Raster& g,
    int gsize = kImportColumns, int gsizev = kImportRows);

}  // namespace tesmar::compose
