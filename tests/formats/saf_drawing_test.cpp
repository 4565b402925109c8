// SAF products over the picture: which land pixels take which colour step and where, the ozone
// dots, the limits as drawn and the caption.

#include "viewer/formats/saf_drawing.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/scene_facts.h"
#include "viewer/compose/colour_scale.h"
#include "viewer/display/picture_geometry.h"

namespace {

using namespace tesmar::formats;
using tesmar::compose::roveaz;
using tesmar::display::DrawOp;
using tesmar::display::Image24;
using tesmar::display::OverlayContext;
using tesmar::display::PictureGeometry;
using tesmar::display::Rgb;
using testing_support::makeWindow;

// The first scaling, used for every land product here.
const SafScaling kLst = kSafScalings[0];

// A land product of the given size whose row 1, column 1 lies at grid line y0 - 1, column x0 - 1.
LandProduct landProduct(int rows, int columns, int x0, int y0, std::vector<std::int32_t> raw) {
    // SafRegion takes columns before rows, and x0 before y0.
    LandProduct p;
    p.region = SafRegion{"Test", columns, rows, x0, y0};
    p.scaling = kLst;
    p.raw = std::move(raw);
    return p;
}

// The first three bytes of a pixel are red, green and blue.
Rgb pixelAt(const Image24& image, int x, int y) {
    const auto* px = image.pixel(x, y);
    return {px[0], px[1], px[2]};
}

// Each limit keeps only its whole part. When both whole parts are equal, the upper is raised by
// one so the range is never empty. Reversed limits are left as they are.
TEST(SafLimits, WholeNumbersAndNeverEmpty) {
    const struct {
        double lower, upper;
        int drawnLower, drawnUpper;
    } cases[] = {
        {250, 310, 250, 310}, {250.9, 310.7, 250, 310},
        {300, 300, 300, 301}, {-0.5, 0.5, 0, 1},  // both whole parts are 0
        {400, 200, 400, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lower << " " << c.upper);
        const auto l = safLimits(c.lower, c.upper);
        EXPECT_EQ(l.lower, c.drawnLower);
        EXPECT_EQ(l.upper, c.drawnUpper);
    }
}

// The expected temperatures fit raw / 100 + 273.15, so 2500 is 298.15 K. The step is trunc((value
// - lower) x 255 / (upper - lower)), and a pixel is drawn only for steps 1..254. Step 0 and step
// 255 are both left blank.
TEST(LandSafDrawing, OnlyValuesInsideTheEndStepsAreDrawn) {
    const auto s = testing_support::standardFullDiskScene();
    const auto w = makeWindow(100, 110, 200, 210);
    const OverlayContext ctx{s, w, PictureGeometry::visIr(w), false, {}};
    // One pixel, at grid line 105, column 205.
    const struct {
        std::int32_t raw;
        double lower, upper;
        std::optional<int> step;
    } cases[] = {
        {2500, 250, 310, 204},      // 298.15 K: trunc(48.15 * 255 / 60)
        {-2290, 250, 310, 1},       // 250.25 K
        {-2314, 250, 310, {}},      // 250.01 K: step 0
        {-2315, 250, 310, {}},      // 250 K
        {3685, 250, 310, {}},       // 310 K
        {6000, 250, 310, {}},       // far above
        {-4000, 250, 310, {}},      // far below
        {-8000, -100, 1000, {}},    // the missing mark, though inside these limits
        {2735, 300, 300, 127},      // 300.5 K over 300..301
        {2500, 250.8, 310.9, 204},  // the limits' whole parts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const auto p = landProduct(1, 1, 206, 106, {c.raw});
        Image24 picture(ctx.geometry.width, ctx.geometry.height);
        // A copy of the untouched picture, so a skipped value can be shown to change no pixel at
        // all.
        const Image24 blank = picture;
        const int drawn = drawLandProduct(p, safLimits(c.lower, c.upper), ctx, picture);
        const auto at = tesmar::display::storedPosition(ctx, 105, 205);
        ASSERT_TRUE(at);
        if (!c.step) {
            EXPECT_EQ(drawn, 0);
            EXPECT_EQ(picture.rgb, blank.rgb);
            continue;
        }
        EXPECT_EQ(drawn, 1);
        EXPECT_EQ(pixelAt(picture, at->x, at->y), roveaz(*c.step));
    }
}

// The expected picture is built independently through gridAt and storedPosition, skipping any cell
// that lands outside the picture. The drawn count and every pixel must then agree with it.
TEST(LandSafDrawing, PixelsGoWhereTheGridMappingPutsThemAndOffThePictureAreSkipped) {
    const auto s = testing_support::standardFullDiskScene();
    const struct {
        int degra;
        int x0, y0;  // the product's 3 rows x 4 columns straddle the window's corner
    } cases[] = {{1, 202, 103}, {2, 202, 103}, {1, 212, 112}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degra << " " << c.x0 << " " << c.y0);
        const auto w = makeWindow(100, 110, 200, 210, c.degra);
        const OverlayContext ctx{s, w, PictureGeometry::visIr(w), false, {}};
        // Rows and columns of distinct steps, all drawable: 250.25 K plus 0.25 K each.
        std::vector<std::int32_t> raw;
        // Raw -2290 + 25k is 250.25 + 0.25k K. The warmest, at k = 11, is 253 K, so every cell
        // lands on a step of 1 or more.
        for (int k = 0; k < 12; ++k) raw.push_back(-2290 + 25 * k);
        const auto p = landProduct(3, 4, c.x0, c.y0, raw);
        Image24 picture(ctx.geometry.width, ctx.geometry.height);
        const int drawn = drawLandProduct(p, safLimits(250, 310), ctx, picture);
        int onPicture = 0;
        Image24 expected(ctx.geometry.width, ctx.geometry.height);
        for (int r = 1; r <= 3; ++r)
            for (int i = 1; i <= 4; ++i) {
                const auto g = p.gridAt(r, i);
                const auto at = tesmar::display::storedPosition(ctx, g.line, g.column);
                if (!at || at->x < 0 || at->y < 0 || at->x >= picture.width ||
                    at->y >= picture.height)
                    continue;
                ++onPicture;
                const auto colour =
                    roveaz(static_cast<int>((p.value(p.rawAt(r, i)) - 250) * 255 / 60));
                auto* px = expected.pixel(at->x, at->y);
                px[0] = colour.r;
                px[1] = colour.g;
                px[2] = colour.b;
            }
        EXPECT_EQ(drawn, onPicture);
        EXPECT_EQ(picture.rgb, expected.rgb);
    }
    // The corner case really leaves pixels off the picture, and the far one draws nothing.
    const auto w = makeWindow(100, 110, 200, 210);
    const OverlayContext ctx{s, w, PictureGeometry::visIr(w), false, {}};
    Image24 picture(ctx.geometry.width, ctx.geometry.height);
    EXPECT_EQ(drawLandProduct(landProduct(3, 4, 202, 103, std::vector<std::int32_t>(12, 0)),
                              safLimits(250, 310), ctx, picture),
              2);  // lines 102 and 101 by column 201; line 100 and columns 200 and west are off
    // A product whose columns lie far east of the window puts no pixel on the picture.
    EXPECT_EQ(drawLandProduct(landProduct(3, 4, 5000, 103, std::vector<std::int32_t>(12, 0)),
                              safLimits(250, 310), ctx, picture),
              0);
}

TEST(OzoneDrawing, DotsInsideTheWholeRangeAtTheirPlace) {
    const auto s = testing_support::standardFullDiskScene();
    // A window far from the one used above, so the dot positions are checked in a second place.
    const auto w = makeWindow(1800, 1900, 1800, 1900);
    const OverlayContext ctx{s, w, PictureGeometry::visIr(w), false, {}};
    const struct {
        OzoneObservation ob;
        double lower, upper;
        std::optional<int> step;
    } cases[] = {
        {{0.5, 0.5, 300.0}, 200, 400, 127},    {{0.5, 0.5, 200.0}, 200, 400, 0},
        {{0.5, 0.5, 400.9}, 200, 400, 255},  // whole part 400; the step is capped
        {{0.5, 0.5, 401.0}, 200, 400, {}},     {{0.5, 0.5, 199.5}, 200, 400, {}},
        {{0.5, 0.5, 300.5}, 300, 300, 127},     // read as 300..301
        {{359.5, -0.5, 300.0}, 200, 400, 127},  // taken as 0.5 W
        {{120, 0, 300.0}, 200, 400, {}},        // off the disk
        {{-40, 40, 300.0}, 200, 400, {}},       // on the disk, far off the picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ob.longitude << " " << c.ob.ozone);
        const auto dots = drawOzone(OzoneProduct{"test", {c.ob}}, safLimits(c.lower, c.upper), ctx);
        if (!c.step) {
            EXPECT_TRUE(dots.empty());
            continue;
        }
        ASSERT_EQ(dots.size(), 1u);
        // Longitudes above 180 are compared as west longitudes, as the drawing must take them.
        const double lon = c.ob.longitude > 180 ? c.ob.longitude - 360 : c.ob.longitude;
        const auto at = tesmar::display::picturePosition(ctx, lon, c.ob.latitude);
        ASSERT_TRUE(at);
        const auto& d = dots[0];
        EXPECT_EQ(d.kind, DrawOp::Kind::Circle);
        // The circle's box runs 3 pixels either side of the place horizontally and 3 below it
        // vertically.
        EXPECT_EQ(std::vector<int>({d.x1, d.y1, d.x2, d.y2}),
                  std::vector<int>({at->x - 3, at->y, at->x + 3, at->y + 3}));
        EXPECT_EQ(d.pen, roveaz(*c.step));
        EXPECT_EQ(d.fill, roveaz(*c.step));
        // Pen and fill share the step colour and no outline is drawn.
        EXPECT_FALSE(d.outline);
    }
}

// Names longer than 41 characters keep only their last 41. With ozone present, a second text gives
// the last observation's place in whole degrees: 343.6 becomes -16 and -51.2 becomes -51. An empty
// ozone product adds nothing.
TEST(SafCaption, LastCharactersOfTheNameAndTheLastObservation) {
    const std::string longName = "/station/hdf5/S-O3M_GOME_NOP_O3_20260101_120000_long_tail.h5";
    const OzoneProduct ozone{"test", {{10, 20, 300}, {343.6, -51.2, 280}}};
    const OzoneProduct none{"test", {}};
    const struct {
        std::string name;
        const OzoneProduct* ozone;
        std::vector<std::string> texts;
    } cases[] = {
        {"LSASAF_MSG_LST_Euro_202601011200.h5", nullptr, {"LSASAF_MSG_LST_Euro_202601011200.h5"}},
        {longName, nullptr, {longName.substr(longName.size() - 41)}},
        {longName, &ozone, {longName.substr(longName.size() - 41), " (-16,-51)"}},
        {"S-O3M_x.h5", &none, {"S-O3M_x.h5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ops = safCaption(c.name, c.ozone, 2);
        ASSERT_EQ(ops.size(), c.texts.size());
        for (std::size_t k = 0; k < ops.size(); ++k) {
            EXPECT_EQ(ops[k].kind, DrawOp::Kind::Text);
            EXPECT_EQ(ops[k].text, c.texts[k]);
            // The name is placed at x 100 and the place at x 370, both at y 44.
            EXPECT_EQ(ops[k].x1, k == 0 ? 100 : 370);
            EXPECT_EQ(ops[k].y1, 44);
            EXPECT_TRUE(ops[k].boxed);
            EXPECT_EQ(ops[k].fill, (Rgb{255, 255, 255}));
        }
    }
}

}  // namespace
