#include "viewer/missions/coast_mask.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace m = tesmar::missions;
using F = m::LritFamilyId;
using testing_support::TempDir;

m::NamedSegment segmentOf(F id) {
    const auto& family = m::lritFamily(id);
    return m::NamedSegment{family, "segment", "200601011200", family.header, false};
}

// Where rows lie, counted by hand from the layouts of the stations' mask files.
TEST(CoastMask, RowsLieWhereTheFilesKeepThem) {
    struct Case {
        F family;
        int u;
        std::optional<std::int64_t> offset;
        int bytes;
    };
    const Case cases[] = {
        {F::Goes, 3248, 62, 352},
        {F::Goes, 1, 62 + 352 * 3247, 352},
        {F::Goes, 3249, std::nullopt, 0},  // would overwrite the header
        {F::Meteosat7Infrared, 2500, 36, 317},
        {F::Meteosat7Infrared, 1, 36 + 317 * 2499, 317},
        {F::Meteosat7Infrared, 2501, std::nullopt, 0},
        // Visible lines 1 and 2 lie on infrared line 1, 3 and 4 on line 2.
        {F::Meteosat7Visible, 1, 36 + 317 * 2499, 317},
        {F::Meteosat7Visible, 2, 36 + 317 * 2499, 317},
        {F::Meteosat7Visible, 3, 36 + 317 * 2498, 317},
        {F::Meteosat7Visible, 5000, 36, 317},
        {F::Meteosat7Visible, 5001, std::nullopt, 0},
        {F::Mtsat, 5, 22222 + 13781 / 8, 344},           // 2756.2 * 5 bits
        {F::Mtsat, 2784, 22222 + 7673260 / 8, 344},      // trunc(2756.2 * 2784)
        {F::Himawari, 5500, 22222 + 30273100 / 8, 688},  // 5504.2 * 5500 bits
        {F::MsgLrit, 100, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto row = m::lritMaskRow(c.family, c.u);
        ASSERT_EQ(row.has_value(), c.offset.has_value()) << int(c.family) << " u " << c.u;
        if (!row) continue;
        EXPECT_EQ(row->offset, *c.offset) << int(c.family) << " u " << c.u;
        EXPECT_EQ(row->bytes, c.bytes) << int(c.family) << " u " << c.u;
    }
}

// An MTSAT-style cell is read with the rest of its byte: coast when that reads below 101.
TEST(CoastMask, MtsatCellsReadWithTheRestOfTheirByte) {
    struct Case {
        std::uint8_t byte;
        int i;
        bool coast;
    };
    const Case cases[] = {
        {0b01111111, 0, false},  // clear, set cells after it: 127
        {0b00111111, 0, true},   // clear right neighbour: 63
        {0b00111111, 1, false},  // 126
        {0b11111110, 7, true},   // last cell of the byte: 0
        {0b01100101, 0, false},  // exactly 101
        {0b01100100, 0, true},   // 100
        {0b10000000, 0, false},  // set
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> row{0xFF, c.byte};
        EXPECT_EQ(m::lritMaskMarks(F::Mtsat, row, 8 + c.i), c.coast) << int(c.byte) << " " << c.i;
        EXPECT_EQ(m::lritMaskMarks(F::Himawari, row, 8 + c.i), c.coast)
            << int(c.byte) << " " << c.i;
    }
}

void putBit(std::string& file, std::int64_t offset, int bit, bool value) {
    auto& byte = file[static_cast<std::size_t>(offset + bit / 8)];
    const auto cell = static_cast<unsigned char>(0x80u >> (bit % 8));
    byte = static_cast<char>(value ? (static_cast<unsigned char>(byte) | cell)
                                   : (static_cast<unsigned char>(byte) & ~cell));
}

// One coast cell written by hand into a mask of the right size: it is coloured where the
// window's cell lies, and nothing else of the window changes (a marked pixel off the sampled
// lines and pixels included).
TEST(CoastMask, ColoursOnlyTheCoastCellsOfTheWindow) {
    struct Case {
        F family;
        const char* file;
        std::size_t bytes;
        char background;
        bool coast;           // the bit value of a coast cell
        std::int64_t offset;  // the row of line u
        int u, i, degra;
        std::vector<int> bits;         // written as coast
        std::vector<int> ignoredBits;  // coast, but of pixels the window does not sample
        std::array<std::uint8_t, 3> colour;
    };
    const Case cases[] = {
        {F::Goes,
         "goes_coast.bmp",
         1'143'358,
         '\0',
         true,
         62 + 352 * (3248 - 999),
         999,
         999,
         3,
         {999},
         {1000},
         {182, 182, 182}},
        {F::Meteosat7Infrared,
         "met7_countries.pbm",
         792'536,
         '\xFF',
         false,
         36 + 317 * (2500 - 1000),
         1000,
         1000,
         1,
         {2532 - 1000},
         {},
         {182, 182, 182}},
        // Visible: the infrared mask at half the lines and pixels, every 2 * degra.
        {F::Meteosat7Visible,
         "met7_countries.pbm",
         792'536,
         '\xFF',
         false,
         36 + 317 * (2500 - 1000),
         2000,
         2000,
         2,
         {2532 - 1000},
         {2532 - 1001},
         {182, 182, 182}},
        {F::Mtsat,
         "mtsat_coast.pbm",
         3'860'404,
         '\xFF',
         false,
         22222 + 2756200 / 8,
         1000,
         1000,
         1,
         {1000, 1001},
         {},
         {150, 150, 0}},
        {F::Himawari,
         "himawari_coast.pbm",
         3'860'404,
         '\xFF',
         false,
         22222 + 16512600 / 8,
         3000,
         2003,
         1,
         {2003, 2004},
         {},
         {150, 150, 0}},
    };
    for (const auto& c : cases) {
        TempDir tmp;
        std::string file(c.bytes, c.background);
        for (const int b : c.bits) putBit(file, c.offset, b, c.coast);
        for (const int b : c.ignoredBits) putBit(file, c.offset, b, c.coast);
        tmp.write(c.file, file);

        m::LritWindow w;
        w.filp = c.u - 10 * c.degra, w.lalp = c.u + 11 * c.degra;
        w.ficp = c.i - 10 * c.degra, w.lacp = c.i + 11 * c.degra;
        w.degra = c.degra;
        tesmar::display::Raster g;
        const auto r = m::drawLritCoastMask(segmentOf(c.family), w, tmp.path(), g);
        EXPECT_TRUE(r.drawn) << c.file << ": " << r.note;
        EXPECT_TRUE(r.note.empty()) << r.note;
        EXPECT_EQ(r.file, (tmp.path() / c.file).string());
        for (int row = 0; row <= w.height(); ++row)
            for (int col = 0; col <= w.width(); ++col)
                for (int p = 0; p < 3; ++p) {
                    const bool coast = row == 10 && col == 10;
                    EXPECT_EQ(g.at(p, row, col), coast ? c.colour[std::size_t(p)] : 1)
                        << c.file << " row " << row << " col " << col << " plane " << p;
                }
    }
}

// A mask that is missing or of another size leaves the picture as it was and says why; MSG
// LRIT pictures have no mask of their own.
TEST(CoastMask, MissingOrWrongSizedMasksOnlyLeaveANote) {
    TempDir tmp;
    tmp.write("goes_coast.bmp", std::string(1000, '\xFF'));
    struct Case {
        F family;
        std::string noteHas;  // empty: no note
        std::string file;
    };
    const Case cases[] = {
        {F::Goes, "1000 bytes, not 1143358", "goes_coast.bmp"},
        {F::Mtsat, "No coast mask", "mtsat_coast.pbm"},
        {F::Meteosat7Infrared, "No coast mask", "met7_countries.pbm"},
        {F::MsgLrit, "", ""},
    };
    m::LritWindow w;
    w.filp = 1, w.lalp = 2000, w.ficp = 1, w.lacp = 2000, w.degra = 3;
    for (const auto& c : cases) {
        tesmar::display::Raster g;
        const auto r = m::drawLritCoastMask(segmentOf(c.family), w, tmp.path(), g);
        EXPECT_FALSE(r.drawn) << c.file;
        if (c.noteHas.empty()) {
            EXPECT_TRUE(r.note.empty()) << r.note;
            EXPECT_TRUE(r.file.empty());
        } else {
            EXPECT_NE(r.note.find(c.noteHas), std::string::npos) << r.note;
            EXPECT_NE(r.note.find(c.file), std::string::npos) << r.note;
        }
        EXPECT_EQ(g.at(0, 5, 5), 1);
        EXPECT_EQ(g.at(2, 100, 100), 1);
    }
}

}  // namespace
