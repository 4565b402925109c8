#pragma once
// The magnifying glass: an area of 240 x 192 raster cells around a point of the picture,
// every cell normalised by the mean and spread of its neighbourhood (block statistics,
// interpolated between blocks), shown enlarged with north up and east on the right.
//
// The glass reads the display raster as drawn and writes only its own cells: the viewer's
// other rasters (the zoom's and the projection's) are never touched, so a glass open beside a
// zoom or a projection cannot spoil either.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/result.h"
#include "viewer/display/overlays.h"
#include "viewer/display/picture_geometry.h"
#include "viewer/display/raster.h"
#include "viewer/scene/navigation.h"

namespace tesmar::analysis {

inline constexpr int kGlassRows = 192;
inline constexpr int kGlassColumns = 240;

// The glass window's settings.
struct GlassSettings {
    int bigger = 3;             // 1 to 4: each cell shown as bigger x bigger pixels
    int smoother = 3;           // 3 to 5: blocks of 2 x smoother cells
    bool moreContrast = false;  // block spreads limited to 4 instead of 20

    int block() const;  // cells along a block's side
};

// The picture the glass looks at: the display raster and where the picture's cells lie in it.
struct GlassPicture {
    const display::Raster& raster;
    display::PictureGeometry geometry;
    int scope = 1;               // the window's scope: the glass needs every stored pixel
    bool invertedScale = false;  // glassInvertsScale of the picture
};

// A single infrared channel picture (kind 1, channels 4 to 11) is enhanced on the inverted
// scale, so that cold cloud stays bright as on the picture; other pictures are not.
bool glassInvertsScale(int prodnr, int channel);

// The area: raster row and column of its first cell.
struct GlassArea {
    int firstRow = 0;
    int firstColumn = 0;
    bool operator==(const GlassArea&) const = default;
};

// The area around picture pixel (x, y), centred on it and kept inside the picture; a picture
// smaller than the area starts it at raster row or column 0.
GlassArea glassArea(const display::PictureGeometry& geometry, int x, int y);

// The glass's own output: the enhanced bytes of the area, three planes (red, green, blue).
// Cells of the area that fall outside the picture stay 0.
struct GlassCells {
    GlassArea area;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(3 * kGlassRows * kGlassColumns, 0);

    // Cell (r, c) of the area is raster cell (firstRow + r, firstColumn + c).
    std::uint8_t& at(int plane, int r, int c) { return bytes[index(plane, r, c)]; }
    std::uint8_t at(int plane, int r, int c) const { return bytes[index(plane, r, c)]; }

  private:
    static std::size_t index(int plane, int r, int c) {
        return (static_cast<std::size_t>(plane) * kGlassRows + static_cast<std::size_t>(r)) *
                   kGlassColumns +
               static_cast<std::size_t>(c);
    }
};

// The local enhancement of the area. Cells of 0 or 255 (no data, saturation, coast) and
// cells outside the picture take no part in the block statistics.
GlassCells enhanceGlassArea(const GlassPicture& picture, GlassArea area,
                            const GlassSettings& settings);

// The enlarged view of the cells: 240 f x 192 f pixels (f = bigger, 1 to 4), each cell an
// f x f square, oriented as the picture (north up, east on the right).
display::Image24 glassView(const GlassCells& cells, const display::PictureGeometry& geometry,
                           int bigger);

// The rectangle of the picture the area covers, inclusive corners in picture pixels (clipped
// to the picture when the picture is smaller than the area).
struct GlassOutline {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const GlassOutline&) const = default;
};
GlassOutline glassOutline(const display::PictureGeometry& geometry, GlassArea area);
// The outline as drawn on the picture: red, no fill.
display::DrawOp glassOutlineMark(const GlassOutline& outline);

// What one click of the glass gives.
struct GlassResult {
    int x = 0, y = 0;  // the glass position on the picture
    GlassArea area;
    int block = 0;
    GlassCells cells;
    display::Image24 view;
    GlassOutline outline;
    std::optional<nav::GeoPoint> place;  // where the glass looks; none off the Earth's disk
};

// The refusal of a picture of reduced resolution (scope above 1).
inline constexpr const char* kGlassLowResolutionText =
    "No zoom for images at low resolution. Please use the slider";

// The glass at picture pixel (x, y). `place` is the geographic position of that pixel as the
// read-out finds it, carried into the result for the stamp. Refused when the picture is of
// reduced resolution, empty, or (x, y) lies outside it.
station::Result<GlassResult> runGlass(const GlassPicture& picture, int x, int y,
                                      const GlassSettings& settings,
                                      std::optional<nav::GeoPoint> place = std::nullopt);

}  // namespace tesmar::analysis
