// The SAF tables: which region and scaling a file name chooses, where a product's pixels lie
// on the full-disk grid, and which ozone observations are kept.

#include "viewer/formats/saf_products.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace tesmar::formats;

TEST(SafRegions, ChosenByTheFirstNameInTableOrderElseByDimensions) {
    const struct {
        const char* name;
        const char* region;  // nullptr: none
    } cases[] = {
        {"LSASAF_MSG_LST_Euro_202601011200", "Euro"},
        {"LSASAF_MSG_DSLF_NAfr_x", "NAfr"},
        {"HDF5_LSASAF_MSG_DSSF_SAfr_x", "SAfr"},
        {"LSASAF_MSG_LST_SAme_x", "SAme"},
        {"x_SAme_Euro", "Euro"},
        {"LSASAF_MSG_LST_Disk_x", nullptr},
        {"euro_lower_case", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* r = regionNamedIn(c.name);
        if (!c.region) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->name, c.region);
        EXPECT_EQ(regionWithSize(r->rows, r->columns), r);
    }
    EXPECT_EQ(regionWithSize(1701, 651), nullptr);  // rows and columns the wrong way round
}

TEST(SafRegions, EveryPixelLiesOnTheGridWithRowOneNorthAndColumnOneWest) {
    for (const auto& r : kSafRegions) {
        SCOPED_TRACE(std::string(r.name));
        LandProduct p;
        p.region = r;
        const auto first = p.gridAt(1, 1), last = p.gridAt(r.rows, r.columns);
        EXPECT_EQ(first.line, r.y0 - 1);
        EXPECT_EQ(first.column, r.x0 - 1);
        // Lines count northwards and columns westwards, so the last pixel is south and east.
        EXPECT_LT(last.line, first.line);
        EXPECT_LT(last.column, first.column);
        EXPECT_GE(last.line, 1);
        EXPECT_GE(last.column, 1);
        EXPECT_LE(first.line, 3712);
        EXPECT_LE(first.column, 3712);
        for (const auto& [row, column] :
             {std::pair{1, 1}, std::pair{r.rows, r.columns}, std::pair{7, 11}}) {
            const auto back = p.rowColumnAt(p.gridAt(row, column));
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, (std::pair{row, column}));
        }
        EXPECT_FALSE(p.rowColumnAt({r.y0, r.x0 - 1}));  // one line north of row 1
        EXPECT_FALSE(
            p.rowColumnAt({r.y0 - 1, r.x0 - r.columns - 1}));  // one column east of the last
    }
}

TEST(SafScaling, ProductNamedInTheFileGivesValueAndUnit) {
    const struct {
        const char* name;
        int raw;
        double value;
        const char* unit;
        bool missing;
    } cases[] = {
        {"LSASAF_MSG_LST_Euro", 2500, 298.15, "Kelvin", false},
        {"LSASAF_MSG_LST_Euro", -1949, 253.66, "Kelvin", false},
        {"LSASAF_MSG_LST_Euro", -8000, 193.15, "Kelvin", true},
        {"LSASAF_MSG_DSSF_Euro", 4567, 456.7, "W/m2", false},
        {"LSASAF_MSG_DSLF_Euro", -1, -0.1, "W/m2", true},
        {"LSASAF_MSG_ALBEDO_Euro", 1234, 1234, "Units", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.raw));
        LandProduct p;
        p.scaling = scalingNamedIn(c.name);
        EXPECT_NEAR(p.value(c.raw), c.value, 1e-9);
        EXPECT_EQ(p.scaling.unit, c.unit);
        EXPECT_EQ(p.isMissing(c.raw), c.missing);
    }
}

TEST(SafOzone, ObservationsWithValuesNotFiniteOrOffTheEarthAreDropped) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(),
                    inf = std::numeric_limits<float>::infinity();
    const std::vector<float> lon{10, nan, 20, 30, 40, 350, 50};
    const std::vector<float> lat{45, 45, inf, 95, 45, -30, 10};
    const std::vector<float> o3{300, 300, 300, 300, nan, 280, 310};
    const auto kept = usableObservations(lon, lat, o3);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_DOUBLE_EQ(kept[0].ozone, 300);
    EXPECT_DOUBLE_EQ(kept[1].longitude, 350);  // east of 180 as the product gives it
    EXPECT_DOUBLE_EQ(kept[2].latitude, 10);
    // Arrays of unequal length: only the observations all three hold.
    EXPECT_EQ(usableObservations({1, 2, 3}, {1, 2}, {300, 300, 300}).size(), 2u);
}

}  // namespace
