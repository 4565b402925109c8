#include "viewer/display/readout.h"

#include <gtest/gtest.h>

#include "tests/support/scene_facts.h"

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

}  // namespace
