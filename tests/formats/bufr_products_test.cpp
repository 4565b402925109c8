// What each product takes from a file: the kept observations, the shown value in the
// window's unit, and the messages it passes over.

#include "viewer/formats/bufr_products.h"

#include <gtest/gtest.h>

#include "tools/synth/bufr_writer.h"

using namespace tesmar::formats;
using namespace bufr_synth;

namespace {

// An instability message of three observations; the third has no position.
Bytes giiMessage(bool compressed, int edition = 3, bool section2 = false) {
    // Keys are element positions in kGiiWidths, each holding one coded value per subset.
    // std::nullopt is written as missing, so subset 3 lacks its latitude and subset 2 lacks its K
    // index.
    const ElementValues v = {
        {14, {codedLatitude(40.5), codedLatitude(-12.25), std::nullopt}},
        {15, {codedLongitude(-3.5), codedLongitude(170.0), codedLongitude(1.0)}},
        {17, {58, std::nullopt, 40}},  // K index, reference −30
        {19, {25, 3, 0}},              // lifted index, reference −20
        {21, {44, 0, 1}},              // precipitable water, millimetres
    };
    // The same values go through both data encodings, so the compressed and uncompressed reading
    // paths share one set of expectations.
    const auto data =
        compressed ? compressedData(kGiiWidths, v, 3) : uncompressedData(kGiiWidths, v, 3);
    // F 3, X 1, Y 71 is the descriptor that the GII layout is looked up under.
    return message({.edition = edition,
                    .section2 = section2,
                    .subsets = 3,
                    .compressed = compressed,
                    .F = 3,
                    .X = 1,
                    .Y = 71,
                    .data = data});
}

// A message carrying AMSU-B soundings (3 10 010).
BufrMessage tenOfThem() {
    BufrMessage m;
    // Only the descriptor 3 10 010 is set, which is what productLayout chooses the sounding layout
    // by.
    m.F = 3, m.X = 10, m.Y = 10;
    return m;
}

}  // namespace

TEST(BufrProducts, InstabilityIndicesInTheirUnits) {
    struct Case {
        int index;
        std::vector<std::optional<double>> values;  // of the two observations with a position
    };
    // Index k reads element 16 + k. Index 1, the K index, gives 58 − 30 = 28 for the first
    // observation and nothing for the second. Index 3 gives 25 − 20 = 5 and 3 − 20 = −17. Index 5
    // gives millimetres unchanged.
    const std::vector<Case> cases = {
        {1, {28.0, std::nullopt}}, {3, {5.0, -17.0}}, {5, {44.0, 0.0}}};
    // One compressed edition-3 message and one uncompressed edition-4 message with a local
    // section, so the two observations with a position appear twice.
    const auto file = joined({giiMessage(true), giiMessage(false, 4, true)});
    for (const auto& c : cases) {
        const auto r = readBufrProduct(file, BufrProduct::Gii, {.index = c.index}, false);
        ASSERT_EQ(r.messages.size(), 2u);
        for (const auto& m : r.messages) EXPECT_EQ(m.status, "read");
        ASSERT_EQ(r.observations.size(), 4u) << "the observation without a position is dropped";
        // kept counts only observations with a value. With the K index, each message's second
        // observation has none, leaving 2 of 4.
        EXPECT_EQ(r.kept, c.values[1] ? 4 : 2);
        // Observations come first then second within each message, so o % 2 picks the expected
        // value.
        for (std::size_t o = 0; o < 4; ++o)
            EXPECT_EQ(r.observations[o].value, c.values[o % 2]) << c.index << " #" << o;
        const auto& first = r.observations[0];
        EXPECT_DOUBLE_EQ(first.latitude, 40.5);
        EXPECT_DOUBLE_EQ(first.longitude, -3.5);
        EXPECT_EQ(first.subset, 1);
        // Observation 2 is the first one of the second message, whose message number is 1.
        EXPECT_EQ(r.observations[2].message, 1);
        // The third coded pair names the element the index selected, 16 + index.
        EXPECT_EQ(first.coded[2].first, 16 + c.index);
    }
}

TEST(BufrProducts, SoundingChannelIsLimitedToTheInstrument) {
    // AMSU-B: five channels, the brightness temperature the sixth element of each.
    const auto layout = productLayout(BufrProduct::Sounding, tenOfThem(), {.channel = 1});
    ASSERT_TRUE(layout);
    std::vector<int> widths;
    for (const auto& e : layout->layout.entries) widths.push_back(e.width);
    ASSERT_EQ(widths.size(), 67u);
    ElementValues v = {{22, {codedLatitude(10)}}, {23, {codedLongitude(20)}}};
    // Channel c is coded 27000 + c at element 37 + 6c, so it reads as 270 + c/100.
    for (int c = 1; c <= 5; ++c) v[37 + 6 * c] = {static_cast<std::uint64_t>(27000 + c)};
    // Only Y is given; the writer's defaults supply F 3 and X 10.
    const auto file = message({.subsets = 1, .Y = 10, .data = compressedData(widths, v, 1)});
    for (const auto& [asked, read] :
         std::vector<std::pair<int, double>>{{1, 270.01}, {3, 270.03}, {19, 270.05}}) {
        const auto r = readBufrProduct(file, BufrProduct::Sounding, {.channel = asked}, false);
        ASSERT_EQ(r.observations.size(), 1u);
        EXPECT_DOUBLE_EQ(*r.observations[0].value, read) << asked;
    }
}

TEST(BufrProducts, MessagesPassedOver) {
    const auto gii = giiMessage(true);
    // Y 14 with the default F 3, X 10 is the motion-vector descriptor, which the GII reader passes
    // over.
    const auto other = message({.Y = 14, .data = Bytes(4, 0)});
    // The header still gives the full 114 bytes, but only 94 remain.
    const auto cut = Bytes(gii.begin(), gii.end() - 20);
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::string> statuses;
        std::string why;  // when nothing is read
    };
    const std::vector<Case> cases = {
        {"another product first", joined({other, gii}), {"another product", "read"}, ""},
        {"only another product", other, {"another product"}, "it holds no instability (GII) message"},
        {"cut short",
         cut,
         {"its length 114 runs past the file's end"},
         "no message could be read: its length 114 runs past the file's end"},
        {"not BUFR", Bytes(100, 'x'), {}, "not a BUFR file (no message found)"},
        {"empty data section",
         message({.subsets = 3, .F = 3, .X = 1, .Y = 71, .data = {}}),
         {"the data section ends inside element 1"},
         "no instability (GII) message could be read: the data section ends inside element 1"},
    };
    for (const auto& c : cases) {
        const auto r = readBufrProduct(c.file, BufrProduct::Gii, {}, false);
        std::vector<std::string> statuses;
        for (const auto& m : r.messages) statuses.push_back(m.status);
        EXPECT_EQ(statuses, c.statuses) << c.name;
        // A reason is expected exactly when no message was read.
        EXPECT_EQ(r.anyRead(), c.why.empty()) << c.name;
        if (!c.why.empty()) {
            EXPECT_EQ(whyNothingRead(r.messages, BufrProduct::Gii), c.why) << c.name;
        }
    }
}

TEST(BufrProducts, MessagesBeyondTheCapacityArePassedOver) {
    // 14,000 sounding observations at most: a message of 13,999 fits, the next does not.
    const auto layout = productLayout(BufrProduct::Sounding, tenOfThem(), {});
    std::vector<int> widths;
    for (const auto& e : layout->layout.entries) widths.push_back(e.width);
    // Empty values still give data for all 13,999 subsets of the layout.
    const auto data = compressedData(widths, {}, 13'999);
    const auto m = message({.subsets = 13'999, .Y = 10, .data = data});
    const auto r = readBufrProduct(joined({m, m}), BufrProduct::Sounding, {}, false);
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].status, "read");
    // The second message would bring the total to 27,998, past 14,000, so it is passed over whole
    // rather than read in part.
    EXPECT_EQ(r.messages[1].status, "beyond the 14000 observations kept");
}
