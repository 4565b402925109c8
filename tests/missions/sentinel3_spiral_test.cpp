// The spiral search of coast points: the place of every cell in the spiral's order, and the
// index by key against the spiral walked cell by cell.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "viewer/missions/sentinel3_coast.h"

namespace {

using namespace tesmar::missions;

TEST(SentinelSpiral, EveryCellHasThePlaceTheWalkGivesIt) {
    // Walk 120 legs: 1, 1, 2, 2, ... cells, rows then columns, turning back after two.
    std::map<std::pair<long, long>, SpiralPlace> walked{{{0, 0}, {0, 0}}};
    long row = 0, column = 0, rank = 0;
    int direction = 1;
    for (long leg = 1, length = 1; leg <= 120; ++leg) {
        for (long k = 0; k < length; ++k) {
            (leg % 2 ? row : column) += direction;
            ASSERT_TRUE(walked.emplace(std::pair{row, column}, SpiralPlace{++rank, leg}).second);
        }
        if (leg % 2 == 0) ++length, direction = -direction;
    }
    EXPECT_EQ(walked.at({1, 0}).rank, 1);  // the first leg: towards increasing row
    EXPECT_EQ(walked.at({1, 1}).rank, 2);  // the second: increasing column
    // The walk covers the square of side 58 around the start; each place is the walk's.
    for (long r = -29; r <= 29; ++r)
        for (long c = -29; c <= 29; ++c) {
            const auto& w = walked.at({r, c});
            const auto p = spiralPlace(r, c);
            ASSERT_EQ(p.rank, w.rank) << r << " " << c;
            ASSERT_EQ(p.leg, w.leg) << r << " " << c;
        }
}

// Geolocation with few keys, so that most keys have many cells and the order decides.
CellGeolocation crowdedCells(std::mt19937& random, int keys, double holes) {
    CellGeolocation g;
    std::uniform_int_distribution<int> key(0, keys - 1);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int r = 0; r < CellGeolocation::kRows; ++r)
        for (int c = 0; c < CellGeolocation::kColumns; ++c)
            if (unit(random) >= holes) g.set({r, c}, 3 * key(random) - 100, 3 * key(random) + 1);
    return g;
}

TEST(SentinelSpiral, TheIndexFindsTheCellTheSpiralReachesFirst) {
    std::mt19937 random(11);
    const struct {
        int keys;
        double holes;
        int legs;
    } cases[] = {
        {3, 0.0, kSpiralLegs},
        {40, 0.5, kSpiralLegs},
        {400, 0.9, kSpiralLegs},  // many points found far away or not at all
        {40, 0.2, 30},            // a short spiral: most points dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto g = crowdedCells(random, c.keys, c.holes);
        const SpiralIndex index(g);
        std::uniform_int_distribution<int> row(-5, CellGeolocation::kRows + 4);
        std::uniform_int_distribution<int> column(-5, CellGeolocation::kColumns + 4);
        std::uniform_int_distribution<int> key(-2, c.keys + 1);  // some keys no cell has
        int found = 0;
        for (int k = 0; k < 60; ++k) {
            const RasterCell start{row(random), column(random)};
            // A point's key is its value div 3; any value of the key will do.
            const CoastPoint p{3 * key(random) - 100 + k % 3, 3 * key(random) + 1 + k % 2};
            const auto literal = spiralSearch(g, start, p, c.legs);
            const auto indexed = index.find(start, p, c.legs);
            ASSERT_EQ(literal.has_value(), indexed.has_value()) << k;
            if (literal) {
                ++found;
                EXPECT_EQ(*literal, *indexed) << k;
            }
        }
        EXPECT_GT(found, 0);
    }
}

TEST(SentinelSpiral, CoastPointsInsideTheExtremesAreFoundInFileOrder) {
    // One cell a key: cell (row, column) at longitude 3 column + 1 and latitude 3 row + 2.
    CellGeolocation g;
    for (int r = 690; r <= kSentinelGsizev; ++r)
        for (int c = 860; c <= kSentinelGsize; ++c) g.set({r, c}, 3 * c + 1, 3 * r + 2);
    const std::vector<CoastPoint> points{
        {3 * 900, 3 * 700 + 1},      // (700, 900)
        {3 * 860 + 1, 3 * 720},      // on the least longitude: not strictly inside
        {3 * 870 + 2, 3 * 740 + 1},  // row 740 is the raster's edge: never matched
        {3 * 901, 3 * 701},          // (701, 901)
        {3 * 901 + 2, 3 * 701 + 2},  // the same cell again
        {3 * 2000, 3 * 700},         // beyond the picture
        {3 * 919 + 1, 3 * 739 + 1},  // (739, 919), the last cell inside the edges
    };
    const auto found = locateCoastPoints(g, points);
    EXPECT_EQ(found, (std::vector<RasterCell>{{700, 900}, {701, 901}, {701, 901}, {739, 919}}));
}

}  // namespace
