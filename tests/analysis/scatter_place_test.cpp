// Where the scatter samples for a click and where a selected cell lights up: on a VIS/IR
// picture, zoomed or not, and on an HRV picture, every pixel of the picture must be lit by
// the cell its click samples around, and by no other pixel's cell.

#include "viewer/analysis/scatter_place.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "viewer/display/picture_fill.h"

using namespace tesmar;
using namespace tesmar::analysis;

namespace {

struct Picture {
    NativeScene scene;
    DataWindow window;
    display::PictureGeometry geometry;
    bool hrv = false;
    std::unique_ptr<display::ZoomState> zoom = std::make_unique<display::ZoomState>();

    display::OverlayContext context() const {
        return {scene, window, geometry, hrv, nav::Context{}, zoom.get()};
    }
};

std::unique_ptr<Picture> visIr(int degra) {
    auto p = std::make_unique<Picture>();
    p->scene.sol = 1;
    p->scene.nol = 3712;
    p->scene.eac = 1;
    p->scene.visir_columns = 3712;
    p->window.degra = degra;
    p->window.fil = 1000;
    p->window.lal = 1000 + 60 * degra;
    p->window.fic = 2000;
    p->window.lac = 2000 + 80 * degra;
    p->geometry = display::PictureGeometry::visIr(p->window);
    return p;
}

std::unique_ptr<Picture> hrv() {
    auto p = visIr(1);
    p->hrv = true;
    p->window.fil = 1000;
    p->window.lal = 1020;  // rows 0 to 57
    p->window.fic = 4000;  // HRV pixels of the record
    p->window.lac = 4070;
    p->window.visof = 1001;
    p->geometry = display::PictureGeometry::hrvSingle(p->window);
    return p;
}

// The sample a click's own cell gives.
ScatterSample centreSample(const display::OverlayContext& ctx, const ScatterPlace& place) {
    const auto cells = display::cellMapping(place.window);
    return {place.centre.x,
            place.centre.y,
            cells.storedLine(place.geometry.rasterRow(place.centre.y)) + ctx.scene.sol,
            cells.storedPixel(place.geometry.rasterCol(place.centre.x)) + ctx.scene.eac,
            1,
            1,
            1};
}

bool lights(const std::vector<display::PicturePoint>& pixels, int x, int y) {
    return std::any_of(pixels.begin(), pixels.end(),
                       [&](const auto& p) { return p.x == x && p.y == y; });
}

void expectEveryPixelLitByItsCell(const Picture& p, std::size_t cellPixels, const char* what) {
    const auto ctx = p.context();
    for (int y = 0; y < p.geometry.height; y += 3)
        for (int x = 0; x < p.geometry.width; x += 3) {
            const auto place = scatterPlace(ctx, x, y, 15);
            ASSERT_TRUE(place) << what << " at " << x << ", " << y;
            const auto lit = highlightPixels(ctx, centreSample(ctx, *place));
            ASSERT_TRUE(lights(lit, x, y)) << what << " at " << x << ", " << y;
            // Whole blocks away from the picture's edges.
            if (x > 8 && y > 8 && x < p.geometry.width - 8 && y < p.geometry.height - 8)
                EXPECT_EQ(lit.size(), cellPixels) << what << " at " << x << ", " << y;
        }
}

}  // namespace

TEST(ScatterPlace, EveryPixelIsLitByTheCellItsClickSamples) {
    expectEveryPixelLitByItsCell(*visIr(1), 1, "VIS/IR");
    expectEveryPixelLitByItsCell(*visIr(3), 1, "VIS/IR at scope 3");
    expectEveryPixelLitByItsCell(*hrv(), 9, "HRV");

    auto zoomed = visIr(1);
    auto g = std::make_unique<display::Raster>(), gp = std::make_unique<display::Raster>();
    ASSERT_TRUE(zoomed->zoom->zoomIn(*g, *gp, zoomed->geometry, 40, 30));
    ASSERT_TRUE(zoomed->zoom->zoomIn(*g, *gp, zoomed->geometry, 20, 20));
    expectEveryPixelLitByItsCell(*zoomed, 16, "VIS/IR zoomed twice");

    auto zoomedHrv = hrv();
    ASSERT_TRUE(zoomedHrv->zoom->zoomIn(*g, *gp, zoomedHrv->geometry, 35, 28));
    expectEveryPixelLitByItsCell(*zoomedHrv, 36, "HRV zoomed once");
}

TEST(ScatterPlace, HrvClickSamplesTheVisIrGridAtFullScope) {
    auto p = hrv();
    const auto ctx = p->context();
    // Raster row 30 (picture row 57 - 30) is line 1010; raster column 20 is HRV column
    // 4000 + 20 + 1001 = 5021, VIS/IR column 1673, stored pixel 1672.
    const auto place = scatterPlace(ctx, p->geometry.lastCol - 20, p->geometry.lastRow - 30, 15);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->window.degra, 1);
    EXPECT_EQ((std::array{place->window.fil, place->window.lal, place->window.fic,
                          place->window.lac}),
              (std::array{995, 1026, 1657, 1688}));
    const auto s = centreSample(ctx, *place);
    EXPECT_EQ(s.line, 1011);
    EXPECT_EQ(s.pixel, 1673);
    // The square is clipped to the stored grid, and a click over no stored pixel samples none.
    p->window.fil = 3;
    EXPECT_EQ(scatterPlace(p->context(), 0, p->geometry.lastRow, 15)->window.fil, 0);
    p->window.visof = -6000;
    EXPECT_FALSE(scatterPlace(p->context(), 0, 0, 15));
    EXPECT_FALSE(scatterPlace(ctx, -1, 0, 15));
    EXPECT_FALSE(scatterPlace(ctx, 0, p->geometry.height, 15));
}

TEST(ScatterPlace, OutlineBoundsThePixelsOfTheSquaresCells) {
    const auto vis = visIr(1);
    const auto h = hrv();
    const struct {
        const char* what;
        const Picture& picture;
        int x, y, radius;
        std::array<int, 4> outline;
    } cases[] = {
        {"VIS/IR: the cells and one past", *vis, 50, 40, 15, {35, 25, 66, 56}},
        {"VIS/IR: clipped at the corner", *vis, 2, 3, 15, {0, 0, 18, 19}},
        // Lines 1008 to 1012 are HRV rows 24 to 38 (pictured from the bottom row, 57),
        // columns 1671 to 1675 HRV columns 5013 to 5027, raster columns 12 to 26.
        {"HRV: three by three pixels a cell", *h, 49, 26, 2, {43, 19, 58, 34}},
    };
    for (const auto& c : cases) {
        const auto ctx = c.picture.context();
        const auto place = scatterPlace(ctx, c.x, c.y, c.radius);
        ASSERT_TRUE(place) << c.what;
        ScatterRun run{*place,
                       scatterSquare(place->centre.x, place->centre.y, c.radius,
                                     place->window.degra, place->geometry.width,
                                     place->geometry.height),
                       {}, {}, false};
        const auto outline = squareOutline(ctx, run);
        ASSERT_TRUE(outline) << c.what;
        EXPECT_EQ((std::array{outline->x1, outline->y1, outline->x2, outline->y2}), c.outline)
            << c.what;
    }
}
