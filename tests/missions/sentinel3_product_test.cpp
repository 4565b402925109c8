// Sentinel-3 product directories: the instrument from the name, each band's file and variable,
// the overview steps and the title.

#include "viewer/missions/sentinel3_product.h"

#include <gtest/gtest.h>

namespace {

using namespace tesmar::missions;

constexpr const char* kOlciName =
    "S3A_OL_1_EFR____20261213T101500_20261213T101800_20261213T121500_0179_099_122_2160_LN1_O_NR_"
    "002.SEN3";

TEST(Sentinel3Product, TheInstrumentComesFromTheDirectoryName) {
    const struct {
        const char* dir;
        std::optional<Sentinel3Kind> kind;
    } cases[] = {
        {"/data/S3A_OL_1_EFR____x.SEN3", Sentinel3Kind::Olci},
        {"/data/S3B_OL_1_ERR____x.SEN3/", Sentinel3Kind::Olci},  // the trailing "/" hides nothing
        {"S3A_SL_1_RBT____x.SEN3", Sentinel3Kind::Slstr},
        {"/data/S3A_SL_1_RBT____x.SEN3/.", Sentinel3Kind::Slstr},
        {"/data/S3A_SR_2_LAN____x.SEN3", std::nullopt},  // altimetry: neither
        {"/data_OL_/product", std::nullopt},             // only the directory's own name counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        const auto kind = sentinel3KindOf(c.dir);
        ASSERT_EQ(kind.ok(), c.kind.has_value()) << kind.error();
        if (c.kind)
            EXPECT_EQ(*kind, *c.kind);
        else
            EXPECT_NE(kind.error().find("neither"), std::string::npos);
    }
}

TEST(Sentinel3Product, EachBandHasItsFileAndVariable) {
    const struct {
        Sentinel3Kind kind;
        int entry;
        const char* variable;  // null: refused
    } cases[] = {
        {Sentinel3Kind::Olci, 8, "Oa08_radiance"},  // one digit: a leading 0
        {Sentinel3Kind::Olci, 1, "Oa01_radiance"},
        {Sentinel3Kind::Olci, 21, "Oa21_radiance"},
        {Sentinel3Kind::Olci, 0, nullptr},
        {Sentinel3Kind::Olci, 22, nullptr},
        {Sentinel3Kind::Slstr, 6, "S6_radiance_an"},
        {Sentinel3Kind::Slstr, 7, "S7_BT_io"},  // from 7 the brightness temperatures
        {Sentinel3Kind::Slstr, 9, "S9_BT_io"},
        {Sentinel3Kind::Slstr, 10, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto band = sentinel3Band("/p", c.kind, c.entry);
        ASSERT_EQ(band.ok(), c.variable != nullptr);
        if (!c.variable) {
            EXPECT_NE(band.error().find("has no band " + std::to_string(c.entry)),
                      std::string::npos);
            continue;
        }
        EXPECT_EQ(band->variable, c.variable);
        EXPECT_EQ(band->file, std::filesystem::path("/p") / (std::string(c.variable) + ".nc"));
    }
}

TEST(Sentinel3Product, OverviewStepsFitTheFrameIntoTheRaster) {
    const struct {
        long rows, columns;
        OverviewSteps steps;
    } cases[] = {
        {4091, 4865, {6, 6}},  // OLCI
        {2400, 3000, {4, 4}},  // SLSTR
        {41, 49, {1, 1}},     {739, 919, {1, 1}},
        {740, 920, {2, 2}},  // one more row or column than the raster shows
        {1500, 2000, {3, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(overviewSteps(c.rows, c.columns), c.steps) << c.rows << " x " << c.columns;
        // The last row and column sampled lie inside the raster.
        EXPECT_LE((c.rows - 1) / c.steps.rows, kSentinelGsizev);
        EXPECT_LE((c.columns - 1) / c.steps.columns, kSentinelGsize);
    }
}

TEST(Sentinel3Product, TheTitleNamesKindBandsAndStartTime) {
    EXPECT_EQ(sentinel3Title(Sentinel3Kind::Olci, {8, 6, 3}, kOlciName),
              "OLCI Oa08 Oa06 Oa03 2026-12-13 10:15:00");
    EXPECT_EQ(sentinel3Title(Sentinel3Kind::Slstr, {9, 2, 1}, "S3A_SL_1_RBT____x.SEN3"),
              "SLSTR S9 S2 S1");
    EXPECT_EQ(sentinel3StartTime("S3A_OL_2_WFR____120261213T101500"),
              "");  // not a field of its own
}

}  // namespace
