#include "viewer/display/readout.h"

#include <gtest/gtest.h>

#include "tests/support/scene_facts.h"
#include "viewer/display/remap.h"

namespace {

using namespace tesmar::display;

TEST(Readout, EachKindOfPictureTellsWhatItsCellsStandFor) {
    auto s = testing_support::standardFullDiskScene();
    s.calibration[8] = {0.2, -10.2};
    const auto w = testing_support::makeWindow(1800, 1900, 1200, 2200);
    Raster g;
    g.at(0, 50, 500) = 200;
    g.at(1, 50, 500) = 10;
    g.at(2, 50, 500) = 20;
    const auto geo = PictureGeometry::visIr(w);
    const int x = geo.pictureX(500), y = geo.pictureY(50);
    const struct {
        int prodnr;
        SingleValues values;
        const char* count;
        const char* value;
        bool bars;
    } cases[] = {
        // A statistic's byte of 200 stands for the count 800.
        {1, SingleValues::Raster, "800", "Brightness T: ", false},
        {1, SingleValues::None, "", "", false},
        {2, SingleValues::File, "", "", true},
        {3, SingleValues::File, "", "Difference value: 3.8", false},  // 200 of -4..6
        {4, SingleValues::File, "", "", false},
        {5, SingleValues::File, "", "", true},
        {6, SingleValues::File, "", "", true},
        {7, SingleValues::File, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prodnr);
        ReadoutInput in{s, w, geo, {}, g};
        in.prodnr = c.prodnr;
        in.values = c.values;
        in.ncha = 9;
        in.mindf = -4;
        in.maxdf = 6;
        const auto t = readtem(in, x, y);
        EXPECT_TRUE(t.onDisk);
        EXPECT_EQ(t.countText, c.count);
        EXPECT_EQ(t.valueText.substr(0, std::string(c.value).size()), c.value);
        EXPECT_EQ(t.valueText.empty(), std::string(c.value).empty());
        ASSERT_EQ(t.bars.has_value(), c.bars);
        if (c.bars) {
            EXPECT_EQ(*t.bars, (std::array<std::uint8_t, 3>{200, 10, 20}));
        }
    }
}

// Over a Mercator projection taken to the main window the read-out tells the place of the
// grid cell under the pointer, and the grid position of that place: west on the left, north
// at the top, as Take to Main lays the grid out.
TEST(Readout, APictureTakenFromTheProjectionTellsItsOwnPlaces) {
    const auto s = testing_support::standardFullDiskScene();
    const auto w = testing_support::makeWindow(3000, 3300, 1500, 1900, 1);
    Raster g, gp;
    for (int r = 0; r < 300; ++r)
        for (int c = 0; c < 400; ++c) g.setGrey(r, c, 100);
    RemapRequest q;
    q.corners = mercatorCorners(s, w, {}, false);
    const auto projected = remap(s, w, {}, false, g, q, gp);
    ASSERT_TRUE(projected.ok) << projected.error;
    const auto geo = PictureGeometry::visIr(w);
    const auto look = projectionLook(gp, geo, 0, false, false, false);
    takeToMain(gp, projected, look, geo, g);
    ReadoutInput in{s, w, geo, {}, g};
    in.prodnr = 7;
    in.taken = &projected;
    const auto northWest = readtem(in, 0, 0),
               southEast = readtem(in, geo.width - 1, geo.height - 1);
    ASSERT_TRUE(northWest.onDisk && southEast.onDisk);
    EXPECT_NEAR(northWest.lat, q.corners.north, 0.2);
    EXPECT_NEAR(northWest.lon, q.corners.west, 0.2);
    EXPECT_NEAR(southEast.lat, q.corners.south, 0.2);
    EXPECT_NEAR(southEast.lon, q.corners.east, 0.2);
    // A row of a Mercator picture is a parallel, a column a meridian (a scan line is neither).
    EXPECT_DOUBLE_EQ(readtem(in, geo.width - 1, 0).lat, northWest.lat);
    EXPECT_DOUBLE_EQ(readtem(in, 0, geo.height - 1).lon, northWest.lon);
    // The grid position is that of the place, by navigation.
    const auto middle = readtem(in, geo.width / 2, geo.height / 2);
    const auto cell = tesmar::nav::geoToVisIr(middle.lon, middle.lat, {});
    ASSERT_TRUE(cell);
    EXPECT_EQ(middle.line, cell->line);
    EXPECT_EQ(middle.column, cell->column);
    EXPECT_TRUE(middle.countText.empty());
}

}  // namespace
