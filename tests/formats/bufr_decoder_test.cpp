// Decoding data sections by a fixed layout: both walks, BUFR's missing values, and data that
// does not hold (short sections, impossible widths and counts, huge pixel blocks).

#include "viewer/formats/bufr_decoder.h"

#include <gtest/gtest.h>

#include "tools/synth/bufr_writer.h"

using namespace tesmar::formats;
using namespace bufr_synth;

namespace {

// Builds a layout of plain elements, one per width, with no replicated group and a count limit of
// 0; passing complete as false marks the layout as partial, which stops uncompressed decoding
// after the first subset.
BufrLayout plainLayout(const std::vector<int>& widths, bool complete = true) {
    BufrLayout l;
    l.complete = complete;
    for (int w : widths) l.entries.push_back({w, {}, 0});
    return l;
}

// Missing input to the synthetic writers; the decoder reports every missing value as M, so the
// expected rows mix plain numbers and M.
constexpr auto kMiss = std::nullopt;
constexpr std::int64_t M = kMissingCoded;

}  // namespace

// Kept element numbers come back in the order asked for each subset. Element 19 is missing in
// every subset, and 17 and 21 carry values one below 255 and 127.
TEST(BufrDecoder, BothWalksKeepTheAskedElementsWithBufrMissingValues) {
    const ElementValues values = {
        {14, {codedLatitude(40.5), codedLatitude(-12.25), kMiss}},
        {17, {58, 0, 255 - 1}},
        {19, {kMiss, kMiss, kMiss}},  // all missing: reference all ones, no increments
        {21, {0, 127 - 1, 3}},
    };
    const std::vector<int> kept = {14, 17, 19, 21};
    const std::vector<std::vector<std::int64_t>> expected = {
        {static_cast<std::int64_t>(codedLatitude(40.5)), 58, M, 0},
        {static_cast<std::int64_t>(codedLatitude(-12.25)), 0, M, 126},
        {M, 254, M, 3},
    };
    for (const bool compressed : {true, false}) {
        // The same values are written both ways and checked against one expected table, so the
        // compressed and per-subset walks must agree on every kept element, missing values
        // included.
        const auto data = compressed ? compressedData(kGiiWidths, values, 3)
                                     : uncompressedData(kGiiWidths, values, 3);
        const auto d = decodeBufrData(data, plainLayout(kGiiWidths), kept, 3, compressed, false);
        ASSERT_EQ(d.error, "") << compressed;
        ASSERT_EQ(d.subsets.size(), 3u);
        for (std::size_t s = 0; s < 3; ++s)
            EXPECT_EQ(d.subsets[s].kept, expected[s]) << compressed << " subset " << s;
    }
}

TEST(BufrDecoder, RefusesDataThatDoesNotHold) {
    const auto widths = std::vector<int>{12, 8, 16};
    // Compressed data for two subsets: element 1 has a 12-bit zero reference and a 6-bit width of
    // 0, and element 2 an 8-bit reference and a width of 40. Two 64-bit zero words follow, so the
    // refusal comes from the width and not from running out of bits.
    BitWriter wide;  // an increment width of 40 bits
    wide.put(0, 12), wide.put(0, 6), wide.put(0, 8), wide.put(40, 6), wide.put(0, 64),
        wide.put(0, 64);
    // Three subsets: element 2 has an 800-bit reference, and its 6-bit width of 2 counts octets,
    // so each increment takes 16 bits and the three take 48. Element 3 follows with reference 7
    // and width 0, so the case decodes only if that octet rule is kept.
    BitWriter text;  // a 100-character element: its increment width counts octets
    text.put(0, 12), text.put(0, 6), text.put(0, 800), text.put(2, 6), text.put(0, 16 * 3),
        text.put(7, 16), text.put(0, 6);
    // Widths 12, 8 and 16, with element 3 holding 1, 2 and 3 across the three subsets.
    const auto good = compressedData(widths, {{3, {1, 2, 3}}}, 3);
    struct Case {
        const char* name;
        Bytes data;
        std::vector<int> widths;
        int subsets;
        bool compressed;
        std::string error;
    };
    // Worked: 4 zero bytes give 32 bits, and an uncompressed subset needs 12 + 8 + 16 = 36, so the
    // first subset runs out inside element 3. A count of zero subsets is refused even over sound
    // bytes.
    const std::vector<Case> cases = {
        {"sound", good, widths, 3, true, ""},
        {"section cut short", Bytes(good.begin(), good.end() - 1), widths, 3, true,
         "the data section ends inside element 3"},
        {"empty section", {}, widths, 3, true, "the data section ends inside element 1"},
        {"increment width 40", wide.bytes(), widths, 2, true,
         "element 2 has increments of 40 bits"},
        {"text element passed over", text.bytes(), {12, 800, 16}, 3, true, ""},
        {"uncompressed cut short", Bytes(4, 0), widths, 2, false,
         "the data section ends inside element 3"},
        {"no subsets", good, widths, 0, true, "it has no subsets"},
    };
    for (const auto& c : cases) {
        const auto d =
            decodeBufrData(c.data, plainLayout(c.widths), {3}, c.subsets, c.compressed, false);
        EXPECT_EQ(d.error, c.error) << c.name;
        // Any refusal leaves no subsets, and a sound decode leaves some.
        EXPECT_EQ(d.subsets.empty(), !c.error.empty()) << c.name;
    }
}

// With the layout marked incomplete only the first uncompressed subset is placed; unlike the
// refusals above, the error comes back together with that subset's values.
TEST(BufrDecoder, UncompressedSubsetsOfAPartialLayoutStopAfterTheFirst) {
    const auto data = uncompressedData({8, 8}, {{2, {5, 6}}}, 2);
    const auto d = decodeBufrData(data, plainLayout({8, 8}, false), {2}, 2, false, false);
    EXPECT_EQ(d.error, "only the first of 2 uncompressed subsets is placed");
    ASSERT_EQ(d.subsets.size(), 1u);
    EXPECT_EQ(d.subsets[0].kept, std::vector<std::int64_t>{5});
}

// Replications: the actual count places the elements after the group, in both walks.
TEST(BufrDecoder, ReplicationCountsPlaceTheLaterElements) {
    // Element 1 is a plain 8-bit value. Each pushed entry is an 8-bit count followed by a group
    // that is repeated that many times: 24 and 16 bits, then 24 and 20. 90 is the highest count
    // accepted.
    BufrLayout layout = plainLayout({8});
    layout.entries.push_back({8, {24, 16}, 90});
    layout.entries.push_back({8, {24, 20}, 90});
    struct Case {
        int first, second;
        std::string error;
    };
    // A count of 0 leaves an empty group, 90 is the cap itself, and 91 is refused with the count
    // named.
    for (const auto& c : std::vector<Case>{
             {3, 2, ""}, {90, 90, ""}, {0, 1, ""}, {91, 1, "replication count 91 is above 90"}}) {
        for (const bool compressed : {true, false}) {
            BitWriter w;
            // Two subsets; level values count up from 1 so each lands where it belongs.
            auto put = [&](std::uint64_t value, int width, std::uint64_t second) {
                if (compressed) {
                    // Compressed form of one element for two subsets: the first value as
                    // reference, then a 6-bit increment width of 0 when both subsets match, else
                    // width 8 with increments 0 and the difference. Every call here passes equal
                    // values.
                    w.put(value, width), w.put(second == value ? 0 : 8, 6);
                    if (second != value) w.put(0, 8), w.put(second - value, 8);
                }
            };
            std::vector<std::int64_t> firstValues, secondValues;
            if (compressed) {
                put(7, 8, 7);
                put(static_cast<std::uint64_t>(c.first), 8, static_cast<std::uint64_t>(c.first));
                // Group values run 1..2*count, odd ones 24 bits wide and even ones 16, matching
                // the first group's widths.
                for (int v = 1; v <= 2 * c.first; ++v)
                    put(static_cast<std::uint64_t>(v), v % 2 ? 24 : 16,
                        static_cast<std::uint64_t>(v));
                put(static_cast<std::uint64_t>(c.second), 8, static_cast<std::uint64_t>(c.second));
                for (int v = 1; v <= 2 * c.second; ++v)
                    put(static_cast<std::uint64_t>(v + 1000), v % 2 ? 24 : 20,
                        static_cast<std::uint64_t>(v + 1000));
            } else {
                for (int s = 0; s < 2; ++s) {
                    w.put(7, 8), w.put(static_cast<std::uint64_t>(c.first), 8);
                    for (int v = 1; v <= 2 * c.first; ++v)
                        w.put(static_cast<std::uint64_t>(v), v % 2 ? 24 : 16);
                    w.put(static_cast<std::uint64_t>(c.second), 8);
                    for (int v = 1; v <= 2 * c.second; ++v)
                        w.put(static_cast<std::uint64_t>(v + 1000), v % 2 ? 24 : 20);
                }
            }
            for (int v = 1; v <= 2 * c.first; ++v) firstValues.push_back(v);
            for (int v = 1; v <= 2 * c.second; ++v) secondValues.push_back(v + 1000);
            // Worked: 1 is the plain value, 2 the first count, then 2*first group elements, so
            // with first = 3 the second count is element 9.
            const int afterFirst = 2 + 2 * c.first + 1;  // the second count's element number
            const auto d = decodeBufrData(w.bytes(), layout, {1, afterFirst}, 2, compressed, true);
            EXPECT_EQ(d.error, c.error) << c.first << " " << compressed;
            if (!c.error.empty()) continue;
            ASSERT_EQ(d.subsets.size(), 2u);
            for (const auto& s : d.subsets) {
                EXPECT_EQ(s.kept, (std::vector<std::int64_t>{7, M}))
                    << "a count itself is not a kept value";
                // Each replicated group comes back separately, in layout order, holding all its
                // repeated values for that subset.
                ASSERT_EQ(s.groups.size(), 2u);
                EXPECT_EQ(s.groups[0], firstValues);
                EXPECT_EQ(s.groups[1], secondValues);
            }
        }
    }
}

TEST(BufrRadar, PlacesPixelsByBlockRowAndDropsWhatFallsOutside) {
    // A row of 300 pixels of 9; the distinct values at 255 and 256 show which pixel lands at
    // column 255.
    std::vector<std::uint64_t> wide(300, 9);
    wide[255] = 4, wide[256] = 5;
    // Two blocks. The first has rows {1,2,3}, an empty row and the wide row; the second has only
    // the row {7}. Each block starts again at row 0, so its row overwrites the first block's.
    const auto data = radarData({{{1, 2, 3}, {}, wide}, {{7}}});
    RadarDecoding r;
    decodeRadarData(data, 1, r);
    EXPECT_EQ(r.error, "");
    // rows and columns report the extent read (3 rows, the widest 300 pixels), while the grid is
    // addressed with the stride kRadarSide.
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(r.columns, 300);
    auto at = [&](int row, int column) {
        return r.grid[static_cast<std::size_t>(row * kRadarSide + column)];
    };
    EXPECT_EQ(at(0, 0), 7);  // the second block's row 0 overwrites the first's
    EXPECT_EQ(at(0, 1), 2);
    EXPECT_EQ(at(1, 0), 0);
    EXPECT_EQ(at(2, 255), 4);
    EXPECT_EQ(at(2, 0), 9);
}

TEST(BufrRadar, HugeCountsEndAtTheDataSectionsEnd) {
    // 255 blocks of 65535 rows of 65535 pixels claimed by a few bytes: the walk stops as the
    // bits run out instead of counting through them.
    RadarDecoding r;
    decodeRadarData(radarData({}, 1, 255), 65535, r);
    EXPECT_EQ(r.error, "the data section ends inside the radar layout");
}
