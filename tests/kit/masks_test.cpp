/*
 * Checks the kit's one-bit mask pieces from the bottom up. BitMask packs cells most-significant
 * bit first and ignores writes outside its bounds. forEachCellOnLine walks 8-connected cells
 * between two ends. rasteriseCoast and maskCellOf place coast points, given in hundredths of a
 * degree, through the VIS/IR and HRV grid descriptions. writeBmp and writePbm frame the rows with
 * fixed-size headers. Several tests read cells back through each grid's rowBase, rowSign and
 * bitBase, so the mask layout and the navigation must agree.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tools/kit/coast_masks.h"
#include "tools/kit/mask_files.h"

namespace {

using kit::BitMask;
using kit::CoastLine;

// Width 16 gives two bytes per row. Column 0 is 0x80 of byte 0, and column 9 is 0x40 of byte 1 (9
// / 8 = 1, 0x80 >> 1). Row 2 and column 16 lie past the edges, so those puts leave every byte
// unchanged.
TEST(BitMask, KeepsTheFirstCellInTheHighBit) {
    BitMask m(16, 2, false);
    m.put(1, 0, true);
    m.put(1, 9, true);
    m.put(2, 0, true);   // outside: ignored
    m.put(0, 16, true);  // outside: ignored
    EXPECT_EQ(m.row(0)[0], 0x00);
    EXPECT_EQ(m.row(0)[1], 0x00);
    EXPECT_EQ(m.row(1)[0], 0x80);
    EXPECT_EQ(m.row(1)[1], 0x40);
    EXPECT_TRUE(m.test(1, 9));

    // A set background starts each byte at 0xFF, and clearing column 7, the lowest bit, leaves
    // 0xFE.
    BitMask set(8, 1, true);
    set.put(0, 7, false);
    EXPECT_EQ(set.row(0)[0], 0xFE);
}

TEST(BitMask, LinesAreConnectedAndEndAtBothEnds) {
    struct Case {
        int x0, y0, x1, y1;
    };
    // Each case checks that the walk starts and ends on its endpoints, visits max(|dx|, |dy|) + 1
    // cells and never steps more than one in either axis. {0, 0, 7, 3} gives 8 cells, {5, 5, 5, 5}
    // gives one, and the last two cases run backwards.
    for (const auto c : {Case{0, 0, 7, 3}, Case{5, 5, 5, 5}, Case{9, 1, 2, 8}, Case{3, 9, 3, 0}}) {
        std::vector<std::pair<int, int>> cells;
        kit::forEachCellOnLine(c.x0, c.y0, c.x1, c.y1,
                               [&](int x, int y) { cells.emplace_back(x, y); });
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.front(), std::make_pair(c.x0, c.y0));
        EXPECT_EQ(cells.back(), std::make_pair(c.x1, c.y1));
        EXPECT_EQ(cells.size(),
                  std::size_t(std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)) + 1));
        for (std::size_t i = 1; i < cells.size(); ++i) {
            EXPECT_LE(std::abs(cells[i].first - cells[i - 1].first), 1);
            EXPECT_LE(std::abs(cells[i].second - cells[i - 1].second), 1);
        }
    }
}

// The point under the satellite is grid cell (1856, 1856), HRV (5566, 5566).
TEST(CoastMasks, PlaceTheSubSatellitePointWhereTheViewerLooks) {
    const std::vector<CoastLine> point{{{0, 0}}};
    const auto visIr = kit::rasteriseCoast(point, kit::kVisIrMask);
    // In the VIS/IR mask coast is a set bit and columns are mirrored, bit = 3711 - column, so the
    // point sits at bit 1855 and bit 1856 stays clear.
    EXPECT_TRUE(visIr.test(1856, 3711 - 1856));
    EXPECT_FALSE(visIr.test(1856, 1856));

    const auto hrv = kit::rasteriseCoast(point, kit::kHrvMask);
    // The HRV mask has a set background and clear coast, with rows counted down from 11132 and
    // bits down from 11133. The point's clear cell is row 5566, bit 5567, and bit 5566 beside it
    // is background.
    EXPECT_FALSE(hrv.test(11132 - 5566, 11133 - 5566));
    EXPECT_TRUE(hrv.test(11132 - 5566, 11133 - 5567));
    EXPECT_TRUE(hrv.test(0, 0));  // background: set bits
}

TEST(CoastMasks, CellsOutsideTheMaskAreDropped) {
    EXPECT_EQ(kit::maskCellOf(kit::kVisIrMask, {3712, 100}), std::nullopt);  // row 3712
    EXPECT_EQ(kit::maskCellOf(kit::kVisIrMask, {100, 3712}), std::nullopt);  // bit -1
    EXPECT_EQ(kit::maskCellOf(kit::kHrvMask, {11133, 100}), std::nullopt);
    const auto c = kit::maskCellOf(kit::kHrvMask, {1, 11133});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->row, 11131);
    EXPECT_EQ(c->bit, 0);
}

// Passing true counts the set cells, which are the coast cells in a clear-background mask such as
// VIS/IR.
int countCoast(const BitMask& m, bool coast) {
    int n = 0;
    for (int r = 0; r < m.height(); ++r)
        for (int b = 0; b < m.width(); ++b) n += m.test(r, b) == coast;
    return n;
}

TEST(CoastMasks, JoinsNeighbouringPointsButNotGapsOrHiddenOnes) {
    // Half a degree each side of the sub-satellite point: about 37 VIS/IR cells along row 1856.
    const auto m = kit::rasteriseCoast({{{-50, 0}, {50, 0}}}, kit::kVisIrMask);
    const auto west = tesmar::nav::geoToVisIr(-0.5, 0, {}),
               east = tesmar::nav::geoToVisIr(0.5, 0, {});
    for (int column = east->column; column <= west->column; ++column)
        EXPECT_TRUE(m.test(1856, 3711 - column)) << column;
    // Column numbers grow westward, so east->column is the smaller one. The equality proves that
    // no cell off the row was set.
    EXPECT_EQ(countCoast(m, true), west->column - east->column + 1);

    // 20 degrees apart is a gap in the data; a point behind the Earth joins nothing.
    const auto gap =
        kit::rasteriseCoast({{{-1000, 3000}, {1000, 3000}}, {{0, 0}, {17000, 0}}}, kit::kVisIrMask);
    // The 20-degree step is drawn only as its two end cells, and the line reaching 170 E keeps
    // just its visible (0, 0) cell: 2 + 1 = 3.
    EXPECT_EQ(countCoast(gap, true), 3);
}

// Lines hugging the limb: the forward projection puts some of their visible points into cells
// that the read-out's navigation calls space. No such cell may be coast in either mask.
TEST(CoastMasks, NoCoastCellLiesOffTheDisk) {
    std::vector<CoastLine> limb;
    for (const int lon : {8120, 8125, -8125}) {
        CoastLine line;
        for (int lat = -6000; lat <= 6000; lat += 5) line.push_back({lon, lat});
        limb.push_back(line);
    }
    // Counts the points whose forward cell lintogeo cannot map back. With none, the loop below
    // would prove nothing.
    int offDisk = 0;
    for (const auto& line : limb)
        for (const auto& p : line)
            if (const auto cell = tesmar::nav::geoToVisIr(p.lon / 100.0, p.lat / 100.0, {}))
                offDisk += !tesmar::nav::lintogeo(cell->line, cell->column, {});
    ASSERT_GT(offDisk, 0) << "the fixture must reach the cells the two navigations disagree on";

    for (const auto* grid : {&kit::kVisIrMask, &kit::kHrvMask}) {
        const auto m = kit::rasteriseCoast(limb, *grid);
        int coast = 0;
        for (int r = 0; r < m.height(); ++r)
            for (int b = 0; b < m.width(); ++b) {
                if (m.test(r, b) != grid->coast) continue;
                ++coast;
                // Back from the mask cell to the grid position it was made from.
                const int line = (r - grid->rowBase) * grid->rowSign, column = grid->bitBase - b;
                EXPECT_TRUE(grid->onDisk(line, column)) << grid->size << ": line " << line << ", column " << column;
            }
        // Dropping the off-disk cells must not remove the rest: over 100 coast cells survive in
        // each grid.
        EXPECT_GT(coast, 100) << grid->size << ": the visible part of the lines is still drawn";
    }
}

TEST(MaskFiles, BmpHeaderAndSize) {
    const auto h = kit::bmpHeader(3712, 3712);
    ASSERT_EQ(h.size(), kit::kBmpHeaderSize);
    const auto le32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(h[at])) | std::uint32_t(std::uint8_t(h[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(h[at + 2])) << 16 |
               std::uint32_t(std::uint8_t(h[at + 3])) << 24;
    };
    EXPECT_EQ(h.substr(0, 2), "BM");
    // 3712 columns take 464 bytes, already a multiple of four. The size is therefore the 62-byte
    // header plus 464 bytes for each of 3712 rows.
    EXPECT_EQ(le32(2), 62U + 464U * 3712U);
    EXPECT_EQ(le32(10), 62U);
    EXPECT_EQ(le32(14), 40U);
    EXPECT_EQ(le32(18), 3712U);
    EXPECT_EQ(le32(22), 3712U);  // positive: bottom-up
    EXPECT_EQ(h[28], 1);         // one bit per pixel
    // These are the two palette entries: index 0 black, index 1 white.
    EXPECT_EQ(le32(54), 0x000000U);
    EXPECT_EQ(le32(58), 0xFFFFFFU);

    BitMask m(3712, 3712, false);
    m.put(1856, 1855, true);
    std::ostringstream out;
    ASSERT_TRUE(kit::writeBmp(out, m));
    const auto file = out.str();
    ASSERT_EQ(file.size(), 62U + 464U * 3712U);
    // Mask row 1856 is file row 1856 after the header. Column 1855 is byte 231, bit 7: 0x80 >> 7 =
    // 0x01.
    EXPECT_EQ(std::uint8_t(file[62 + 464 * 1856 + 1855 / 8]), 0x80 >> (1855 % 8));
}

TEST(MaskFiles, BmpRowsArePaddedToFourBytes) {
    BitMask m(9, 2, true);
    std::ostringstream out;
    ASSERT_TRUE(kit::writeBmp(out, m));
    // Nine columns need two bytes, padded to four, so two rows add 8 bytes.
    EXPECT_EQ(out.str().size(), 62U + 4U * 2U);
}

TEST(MaskFiles, PbmHeaderIsPaddedToItsFixedSize) {
    const auto h = kit::pbmHeader(11136, 11136, kit::kPbmHeaderSize);
    ASSERT_EQ(h.size(), 38U);
    // The 38 bytes are P4 and a newline, then a comment line padded to end at index 25, then the
    // 12-byte dimensions line ending at index 37.
    EXPECT_EQ(h.substr(0, 5), "P4\n# ");
    EXPECT_EQ(h.substr(h.size() - 12), "11136 11136\n");
    EXPECT_EQ(h.find('\n', 3), 25U);  // the comment is one line
    // A fixed size of 15 is refused with an empty string.
    EXPECT_EQ(kit::pbmHeader(11136, 11136, 15), "");

    BitMask m(11136, 11136, true);
    m.put(5566, 5567, false);
    std::ostringstream out;
    ASSERT_TRUE(kit::writePbm(out, m));
    const auto file = out.str();
    // 11136 columns are exactly 1392 bytes, so rows get no padding. Clearing column 5567 (byte
    // 695, bit 7) leaves 0xFE in that byte.
    ASSERT_EQ(file.size(), 38U + 1392U * 11136U);
    EXPECT_EQ(std::uint8_t(file[38 + std::size_t{1392} * 5566 + 5567 / 8]),
              0xFF & ~(0x80 >> (5567 % 8)));
}

}  // namespace
