/*
 * Checks the magnifying glass end to end against fixed cases. glassArea picks a 192-row by
 * 240-column raster area around a picture point, and glassOutline turns that area back into
 * picture coordinates. enhanceGlassArea stretches each cell against block statistics and is
 * compared byte for byte with describedEnhancement, an independent reference written here.
 * runGlass joins these into an enlarged view or refuses the input with a message. The last tests
 * cover GlassMode's toggle, close and place rules, and naming, stamping and JPEG saving of a view.
 */
#include "viewer/analysis/glass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "tests/support/temp_dir.h"
#include "viewer/analysis/glass_mode.h"
#include "viewer/analysis/glass_save.h"
#include "viewer/display/picture_files.h"

namespace {

using namespace tesmar::analysis;
using tesmar::display::Image24;
using tesmar::display::PictureGeometry;
using tesmar::display::Raster;

// A picture of width x height as the VIS/IR pictures lie in the raster: row 0 south, column
// 0 east.
PictureGeometry flipped(int width, int height) {
    PictureGeometry g;
    g.width = width;
    g.height = height;
    // Only the last row and column are given here; the area and outline cases below rely on them
    // to turn picture rows and columns into raster ones.
    g.lastRow = height - 1;
    g.lastCol = width - 1;
    return g;
}

// A picture stored top-down, left to right (a projection taken to the main window).
PictureGeometry screenOrder(int width, int height) {
    PictureGeometry g;
    g.width = width;
    g.height = height;
    // lastRow and lastCol are left unset, so screenOrder alone marks this layout in the cases that
    // follow.
    g.screenOrder = true;
    return g;
}

// Every cell of the raster is set to v, which gives the plain pictures whose enhanced bytes can be
// worked out by hand.
std::unique_ptr<Raster> filled(std::uint8_t v) {
    auto g = std::make_unique<Raster>();
    g->fill(v);
    return g;
}

// Bytes of every kind: the no-data and saturation values among them.
std::unique_ptr<Raster> speckled(std::uint32_t seed) {
    auto g = std::make_unique<Raster>();
    std::uint32_t s = seed;
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < tesmar::display::kRasterRows; ++r)
            for (int c = 0; c < tesmar::display::kRasterCols; ++c) {
                // A 32-bit linear congruential step: the same seed always yields the same raster,
                // which ReadsOnlyThePicturesCells needs for its two runs to match inside the
                // picture.
                s = s * 1664525u + 1013904223u;
                // The top byte is taken because the low bits of such a generator repeat over short
                // cycles; v below 8 becomes no data and v above 250 becomes saturation.
                const auto v = static_cast<std::uint8_t>(s >> 24);
                // Smooth ground with noise, so the blocks differ and the spread limits bite.
                g->at(p, r, c) =
                    v < 8     ? 0
                    : v > 250 ? 255
                              : static_cast<std::uint8_t>((r + 2 * c + p * 40) % 200 + v % 23);
            }
    return g;
}

// The enhancement computed cell by cell as it is described: block sums over the area, then
// seven blocks around each cell weighted by their centres' distances.
std::vector<std::uint8_t> describedEnhancement(const Raster& g, int iSt, int jSt, int smoother,
                                               bool moreContrast, bool inverted) {
    // P is the block side, twice the smoother, and the block counts round up: smoother 5 gives P
    // 10, 20 block rows (the last only 2 cells high) and 24 block columns; smoother 3 gives 32 by
    // 40.
    const int P = 2 * smoother;
    const int rows = (192 + P - 1) / P, cols = (240 + P - 1) / P;
    std::vector<double> sum(3 * rows * cols), sq(3 * rows * cols);
    std::vector<int> n(3 * rows * cols);
    for (int s = iSt; s < iSt + 192; ++s)
        for (int d = jSt; d < jSt + 240; ++d)
            for (int p = 0; p < 3; ++p) {
                const int v = g.at(p, s, d);
                // No-data (0) and saturated (255) cells are left out of both the sums and the
                // counts.
                if (v == 0 || v == 255) continue;
                // Blocks are laid out plane first, then block row, then block column, matching the
                // index used in the weighting loop.
                const int b = (p * rows + (s - iSt) / P) * cols + (d - jSt) / P;
                sum[b] += v;
                sq[b] += v * v;
                ++n[b];
            }
    std::vector<double> mean(sum.size()), sd(sum.size());
    for (std::size_t b = 0; b < sum.size(); ++b) {
        // Dividing by n + 1 keeps an empty block finite: its mean is 0 and its spread sqrt(0 - 0)
        // is then raised to 1. A full block of 36 cells at 100 gets mean 3600/37 and spread
        // 600/37.
        mean[b] = sum[b] / (n[b] + 1);
        sd[b] = std::sqrt(sq[b] / (n[b] + 1) - mean[b] * mean[b]);
        // The spread is held between 1 and 4 with moreContrast, else between 1 and 20, so a flat
        // block cannot blow z up.
        sd[b] = std::max(1.0, std::min(sd[b], moreContrast ? 4.0 : 20.0));
    }
    std::vector<std::uint8_t> out(3 * 192 * 240);
    // z is limited to plus or minus q/2; with smoother 3 that is 13.5, far past the point where
    // 127 + 128z already leaves 0..255.
    const double q = smoother * smoother * smoother;
    for (int s = iSt; s < iSt + 192; ++s)
        for (int d = jSt; d < jSt + 240; ++d) {
            const int br = (s - iSt) / P, bc = (d - jSt) / P;
            // a and b are the cell's offsets from the middle of its block, from -P/2 to P/2 - 1.
            const int a = (s - iSt) % P - P / 2, b = (d - jSt) % P - P / 2;
            // Seven blocks: the cell's own, the next one down, across and diagonally, and the ones
            // two down, two across and two diagonally; blocks above or to the left are never used.
            const int blockRow[7] = {br, br + 1, br, br + 1, br + 2, br, br + 2};
            const int blockCol[7] = {bc, bc, bc + 1, bc + 1, bc, bc + 2, bc + 2};
            const int dRow[7] = {a, P - a, a, P - a, 2 * P - a, a, 2 * P - a};
            const int dCol[7] = {b, b, P - b, P - b, b, 2 * P - b, 2 * P - b};
            for (int p = 0; p < 3; ++p) {
                double m = 0, sigma = 0, total = 0;
                for (int k = 0; k < 7; ++k) {
                    // The added 25 keeps every weight finite; a cell at its block's middle gives
                    // its own block weight 1/25.
                    const double w = 1.0 / (dRow[k] * dRow[k] + 25 + dCol[k] * dCol[k]);
                    // Blocks past the last row or column fall back to the last one, so near the
                    // area's lower and right edges one block may count several times.
                    const int at = (p * rows + std::min(blockRow[k], rows - 1)) * cols +
                                   std::min(blockCol[k], cols - 1);
                    m += w * mean[at];
                    sigma += w * sd[at];
                    total += w;
                }
                m /= total;
                sigma /= total;
                const double z = std::clamp((g.at(p, s, d) - m) / sigma, -0.5 * q, 0.5 * q);
                // Inverted pictures map z = 0 to 129 rather than 127. For blocks of 36 at 100, z =
                // (100/37)/(600/37) = 1/6, and 127 + 21.3 truncates to 148.
                const double v = std::trunc(inverted ? 129 - 128 * z : 127 + 128 * z);
                // The result is plane first, then 192 rows of 240 columns counted from the area's
                // first row and column.
                out[(p * 192 + (s - iSt)) * 240 + (d - jSt)] =
                    static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
            }
        }
    return out;
}

// Each case gives the area's first raster row and column and the outline as x1, y1, x2, y2. In the
// middle case the outline is 460 - 120 .. 460 + 119 across and 370 - 96 .. 370 + 95 down. The flip
// then gives first row 739 - 465 = 274 and first column 919 - 579 = 340.
TEST(GlassArea, CentredOnThePointAndKeptInsideThePicture) {
    const struct {
        const char* what;
        PictureGeometry geometry;
        int x, y;
        GlassArea area;
        GlassOutline outline;
    } cases[] = {
        {"middle", flipped(920, 740), 460, 370, {274, 340}, {340, 274, 579, 465}},
        {"upper left corner", flipped(920, 740), 50, 40, {548, 680}, {0, 0, 239, 191}},
        {"lower right corner", flipped(920, 740), 915, 735, {0, 0}, {680, 548, 919, 739}},
        {"just inside the upper edge", flipped(920, 740), 300, 96, {548, 500}, {180, 0, 419, 191}},
        {"largest raster", flipped(1281, 1025), 1280, 0, {833, 0}, {1041, 0, 1280, 191}},
        {"smaller than the area", flipped(100, 50), 60, 20, {0, 0}, {0, 0, 99, 49}},
        {"lower than the area only", flipped(300, 150), 280, 10, {0, 0}, {60, 0, 299, 149}},
        {"narrower than the area only", flipped(200, 400), 10, 390, {0, 0}, {0, 208, 199, 399}},
        {"stored top-down", screenOrder(500, 400), 250, 200, {104, 130}, {130, 104, 369, 295}},
        {"stored top-down, corner", screenOrder(500, 400), 499, 0, {0, 260}, {260, 0, 499, 191}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto area = glassArea(c.geometry, c.x, c.y);
        EXPECT_EQ(area, c.area) << area.firstRow << " " << area.firstColumn;
        const auto outline = glassOutline(c.geometry, area);
        EXPECT_EQ(outline, c.outline)
            << outline.x1 << " " << outline.y1 << " " << outline.x2 << " " << outline.y2;
        // The point lies in the outline whenever the picture holds the whole area.
        EXPECT_TRUE(c.x >= outline.x1 && c.x <= outline.x2 && c.y >= outline.y1 &&
                    c.y <= outline.y2);
    }
}

// The five cases mix smoothers 3 to 5, both contrast limits and both scales, with areas in the
// middle, near the lower left and near the upper right of the picture.
TEST(GlassEnhancement, FollowsTheBlocksAroundEachCell) {
    const auto g = speckled(7);
    const auto geometry = flipped(920, 740);
    const struct {
        int x, y, smoother;
        bool moreContrast, inverted;
    } cases[] = {
        {460, 370, 3, false, false}, {460, 370, 4, false, true},
        {30, 700, 5, false, false},  // the last block row only two cells high
        {900, 20, 5, true, true},    {200, 300, 3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.smoother) + (c.moreContrast ? " more contrast" : "") +
                     (c.inverted ? " inverted" : ""));
        // The third field is the scope; 1 is the full resolution, and runGlass refuses 2.
        const GlassPicture picture{*g, geometry, 1, c.inverted};
        GlassSettings settings;
        settings.smoother = c.smoother;
        settings.moreContrast = c.moreContrast;
        const auto area = glassArea(geometry, c.x, c.y);
        const auto cells = enhanceGlassArea(picture, area, settings);
        EXPECT_EQ(cells.bytes, describedEnhancement(*g, area.firstRow, area.firstColumn, c.smoother,
                                                    c.moreContrast, c.inverted));
    }
}

TEST(GlassEnhancement, PlainPicturesGiveKnownBytes) {
    // A block of n equal cells v has mean n v / (n + 1) and spread sqrt(n) v / (n + 1), so its
    // cells stand 1 / sqrt(n) spreads above the mean; a block of no data has mean 0, spread 1.
    const struct {
        const char* what;
        std::uint8_t value;
        int smoother;
        bool moreContrast, inverted;
        std::uint8_t expected;
    } cases[] = {
        {"blocks of 36", 100, 3, false, false, 148},        // 127 + 128 / 6
        {"inverted", 100, 3, false, true, 107},             // 129 - 128 / 6
        {"blocks of 100", 100, 5, false, false, 139},       // 127 + 128 / 10
        {"spread limited to 4", 100, 3, true, false, 213},  // 127 + 128 (100 / 37) / 4
        {"no data is its own mean", 0, 3, false, false, 127},
        {"no data, inverted", 0, 4, false, true, 129},
        {"saturation, held by the z limit", 255, 3, false, false, 255},
        {"saturation, inverted", 255, 3, false, true, 0},
    };
    const auto geometry = flipped(920, 740);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto g = filled(c.value);
        GlassSettings settings;
        settings.smoother = c.smoother;
        settings.moreContrast = c.moreContrast;
        // The glass sits in the middle of the picture, so the whole area lies inside it.
        const auto cells = enhanceGlassArea({*g, geometry, 1, c.inverted},
                                            glassArea(geometry, 460, 370), settings);
        // Cells far from the area's last blocks, whose neighbours are all full blocks.
        for (const auto& [r, col] : {std::pair{0, 0}, {50, 77}, {140, 150}})
            for (int p = 0; p < 3; ++p)
                EXPECT_EQ(cells.at(p, r, col), c.expected) << r << " " << col;
    }
}

// Two runs differ only in the area's cells outside the picture, filled with 7 and then 201; equal
// results show those cells are never read.
TEST(GlassEnhancement, ReadsOnlyThePicturesCells) {
    // The raster is never cleared between pictures: cells outside a small picture hold
    // whatever an earlier picture left there.
    const struct {
        const char* what;
        PictureGeometry geometry;
    } cases[] = {
        {"small", flipped(100, 50)},
        {"narrow", flipped(150, 600)},
        {"low, top-down", screenOrder(700, 120)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto area = glassArea(c.geometry, c.geometry.width / 2, c.geometry.height / 2);
        GlassCells seen[2];
        for (int i = 0; i < 2; ++i) {
            // A fresh raster from the same seed each time keeps the cells inside the picture equal
            // in both runs.
            const auto g = speckled(3);
            for (int p = 0; p < 3; ++p)
                for (int r = area.firstRow; r < area.firstRow + 192; ++r)
                    for (int col = area.firstColumn; col < area.firstColumn + 240; ++col)
                        if (r >= c.geometry.height || col >= c.geometry.width)
                            g->at(p, r, col) = i == 0 ? 7 : 201;
            seen[i] = enhanceGlassArea({*g, c.geometry, 1, false}, area, GlassSettings{});
        }
        EXPECT_EQ(seen[0].bytes, seen[1].bytes);
        // Plane 1, row 191, column 239 lies outside every one of the three pictures, past either
        // their height or their width.
        EXPECT_EQ(seen[0].at(1, 191, 239), 0);  // outside: left black
    }
}

TEST(GlassView, ShowsThePictureEnlargedTheRightWayUp) {
    // One bright cell in a plain picture: its square in the view lies where the cell lies in
    // the outline, enlarged.
    const struct {
        const char* what;
        PictureGeometry geometry;
        int x, y;    // the glass
        int sx, sy;  // the bright cell, picture pixels
        int bigger;
    } cases[] = {
        {"south-up raster", flipped(920, 740), 460, 370, 400, 300, 3},
        {"near a corner", flipped(920, 740), 10, 10, 3, 150, 4},
        {"one to one", flipped(920, 740), 700, 600, 810, 650, 1},
        {"top-down raster", screenOrder(920, 740), 460, 370, 520, 440, 2},
        {"small picture", flipped(100, 60), 50, 30, 40, 30, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto g = filled(100);
        for (int p = 0; p < 3; ++p)
            g->at(p, c.geometry.rasterRow(c.sy), c.geometry.rasterCol(c.sx)) = 200;
        GlassSettings settings;
        settings.bigger = c.bigger;
        const auto r = runGlass({*g, c.geometry, 1, false}, c.x, c.y, settings);
        ASSERT_TRUE(r) << r.error();
        ASSERT_EQ(r->view.width, 240 * c.bigger);
        ASSERT_EQ(r->view.height, 192 * c.bigger);
        // A picture smaller than the area sits at the view's lower right for a south-up
        // raster (the area starts at raster row and column 0), else at the upper left.
        const int viewLeft = c.geometry.screenOrder ? r->outline.x1 : r->outline.x2 - 239;
        const int viewTop = c.geometry.screenOrder ? r->outline.y1 : r->outline.y2 - 191;
        const int vx = (c.sx - viewLeft) * c.bigger, vy = (c.sy - viewTop) * c.bigger;
        // The bright cell's square and nothing around it.
        const auto red = [&](int x, int y) { return r->view.pixel(x, y)[0]; };
        // All bigger * bigger pixels of the cell's square must be at full red, the 200 standing
        // far above the plain 100s around it.
        for (int d = 0; d < c.bigger * c.bigger; ++d)
            EXPECT_EQ(red(vx + d % c.bigger, vy + d / c.bigger), 255) << d;
        EXPECT_LT(red(vx - 1, vy), 255);
        EXPECT_LT(red(vx + c.bigger, vy), 255);
        EXPECT_LT(red(vx, vy - 1), 255);
        EXPECT_LT(red(vx, vy + c.bigger), 255);
    }
}

TEST(GlassRun, RefusesWhatItCannotShow) {
    const auto g = filled(90);
    const struct {
        const char* what;
        PictureGeometry geometry;
        int scope, x, y;
        const char* says;
    } cases[] = {
        {"reduced resolution", flipped(920, 740), 2, 100, 100, kGlassLowResolutionText},
        {"right of the picture", flipped(500, 740), 1, 500, 100,
         "the point lies outside the picture"},
        {"above the picture", flipped(920, 740), 1, 10, -1, "the point lies outside the picture"},
        {"no picture", PictureGeometry{}, 1, 0, 0, "There is no picture to look at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = runGlass({*g, c.geometry, c.scope, false}, c.x, c.y, GlassSettings{});
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.says);
    }
    // Of the four channel and scope pairs tried, only scope 1 with channel 9 turns the scale over.
    EXPECT_TRUE(glassInvertsScale(1, 9));
    EXPECT_FALSE(glassInvertsScale(1, 3));   // visible
    EXPECT_FALSE(glassInvertsScale(1, 12));  // HRV
    EXPECT_FALSE(glassInvertsScale(2, 9));   // a composite
}

TEST(GlassMode, ClosingTheWindowOnlySwitchesItOff) {
    enum Step { Toggle, Close };
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool on;
    } cases[] = {
        {"the entry", {Toggle}, true},
        {"the entry twice", {Toggle, Toggle}, false},
        {"window closed", {Toggle, Close}, false},
        {"off from the entry, then closed", {Toggle, Toggle, Close}, false},
        {"closed before it was on", {Close}, false},
        {"on again after closing", {Toggle, Close, Toggle}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GlassMode mode;
        // toggle's result is not needed here, so it is cast to void to fit the conditional.
        for (const auto s : c.steps) s == Toggle ? static_cast<void>(mode.toggle()) : mode.close();
        EXPECT_EQ(mode.on(), c.on);
    }

    GlassMode mode;
    const auto at = [&](int x, int y, bool fixed) {
        const auto p = mode.place(x, y, fixed);
        return std::pair{p.x, p.y};
    };
    // A fixed place is kept only once an unfixed one has been recorded; until then the given point
    // is returned.
    EXPECT_EQ(at(5, 6, true), std::pair(5, 6));  // nothing to keep yet
    EXPECT_EQ(at(7, 8, false), std::pair(7, 8));
    // With 7, 8 recorded, a fixed request at 300, 200 still gets 7, 8 back.
    EXPECT_EQ(at(300, 200, true), std::pair(7, 8));
    EXPECT_EQ(at(1, 2, false), std::pair(1, 2));
}

TEST(GlassSave, StampsAndWritesOneJpegUnderTheChosenName) {
    const struct {
        const char* chosen;
        const char* file;
    } names[] = {
        {"view", "view.jpg"}, {"view.jpg", "view.jpg"}, {"view.JPG", "view.JPG"},
        {"v.jpeg", "v.jpeg"}, {"v.png", "v.png.jpg"},   {"day.1", "day.1.jpg"},
    };
    // ".jpg", ".JPG" and ".jpeg" endings are kept as written; any other name, even one ending
    // ".png" or ".1", gets ".jpg" appended.
    for (const auto& n : names) EXPECT_EQ(glassJpegName(n.chosen).string(), n.file) << n.chosen;

    const std::string picture = "EUMETSAT 2019-03-18 12:00   Single Channel 9";
    // The coordinates are rounded to whole degrees: 10.4 to 10 and -3.6 to -4, while -0.3 and 0.2
    // both show as 0.
    EXPECT_EQ(glassStampText(picture, tesmar::nav::GeoPoint{10.4, -3.6}),
              picture + " around lonlat= [10 ,-4]");
    EXPECT_EQ(glassStampText(picture, tesmar::nav::GeoPoint{-0.3, 0.2}),
              picture + " around lonlat= [0 ,0]");
    EXPECT_EQ(glassStampText(picture, std::nullopt), picture);

    Image24 view(240 * 2, 192 * 2);
    std::vector<std::string> drawn;
    // The drawer gets one mark, the stamp at 5, 2, and the image it paints on; the pixel it sets
    // shows in the result but not in the view passed in.
    const auto stamped =
        stampedGlassView(view, "the stamp", [&](Image24& image, const auto& marks) {
            for (const auto& m : marks)
                drawn.push_back(m.text + " " + std::to_string(m.x1) + "," + std::to_string(m.y1));
            image.pixel(0, 0)[0] = 9;
        });
    EXPECT_EQ(drawn, std::vector<std::string>{"the stamp 5,2"});
    EXPECT_EQ(stamped.pixel(0, 0)[0], 9);
    EXPECT_EQ(view.pixel(0, 0)[0], 0);  // the view itself stays as shown

    testing_support::TempDir dir;
    // The chosen name is used as is, upper-case extension included, and the file reads back at the
    // view's 480 by 384.
    const auto saved = saveGlassView(stamped, dir / "glass.JPG");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->filename(), "glass.JPG");
    const auto back = tesmar::display::readJpeg(*saved);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->width, 480);
    EXPECT_EQ(back->height, 384);

    // Saving into a folder that does not exist fails with a message and creates no folder; an
    // empty path or an empty image also fails, so only glass.JPG remains.
    const auto missing = saveGlassView(stamped, dir / "no such folder" / "glass");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));
    EXPECT_FALSE(saveGlassView(stamped, ""));
    EXPECT_FALSE(saveGlassView(Image24{}, dir / "empty"));
    EXPECT_EQ(testing_support::namesIn(dir.path()), std::vector<std::string>{"glass.JPG"});
}

}  // namespace
