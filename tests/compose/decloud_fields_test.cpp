// The de-cloud window's fields as typed: the filters they give, and which entry is refused.

#include "viewer/compose/decloud_fields.h"

#include <gtest/gtest.h>

namespace {

using namespace tesmar::compose;

// Channel texts may carry blanks, tabs and a plus sign, and threshold texts any real notation such
// as 1e2. Passing false as the second argument clears fullFirstImage.
TEST(DecloudFields, TheEntriesGiveTheFiltersOrNameWhatIsWrong) {
    DecloudFilterTexts typed;
    typed.channels = {" +3", "10\t", "11"};
    typed.thresholds = {"1e2", " 273.15 ", "-0.5"};
    const auto taken = decloudFiltersFromTexts(typed, false);
    ASSERT_TRUE(taken) << taken.error();
    EXPECT_EQ(taken->channels, (std::array<int, 3>{3, 10, 11}));
    EXPECT_EQ(taken->p, 100);
    EXPECT_EQ(taken->t, 273.15);
    EXPECT_EQ(taken->d, -0.5);
    EXPECT_FALSE(taken->fullFirstImage);

    // An empty entry is refused below, so the default texts must already spell out the default
    // filters; reading them back gives exactly those.
    const auto start = decloudFiltersFromTexts({});
    ASSERT_TRUE(start);
    const DecloudFilters defaults;
    EXPECT_EQ(start->channels, defaults.channels);
    EXPECT_EQ(start->p, defaults.p);
    EXPECT_EQ(start->t, defaults.t);
    EXPECT_EQ(start->d, defaults.d);

    // A channel must be a whole number from 1 to 11, and a threshold a finite number within
    // ±1,000,000. The message numbers the filter from 1 and quotes the text as typed.
    const struct {
        int filter;  // 0..2
        bool channel;
        std::string text;
        std::string why;
    } refused[] = {
        {0, true, "0", "Filter 1: '0' is not a VIS/IR channel (1 to 11)"},
        {1, true, "12", "Filter 2: '12' is not a VIS/IR channel (1 to 11)"},
        {2, true, "2.5", "Filter 3: '2.5' is not a VIS/IR channel (1 to 11)"},
        {0, true, "", "Filter 1: '' is not a VIS/IR channel (1 to 11)"},
        {1, false, "warm", "Filter 2: 'warm' is not a number"},
        {2, false, "1 2", "Filter 3: '1 2' is not a number"},
        {0, false, "nan", "Filter 1: 'nan' is not a threshold from -1000000 to 1000000"},
        {1, false, "inf", "Filter 2: 'inf' is not a threshold from -1000000 to 1000000"},
        {2, false, "-1e7", "Filter 3: '-1e7' is not a threshold from -1000000 to 1000000"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        // Only the entry under test changes and every other text keeps its default, so the refusal
        // can only come from that entry.
        DecloudFilterTexts texts;
        (c.channel ? texts.channels : texts.thresholds)[static_cast<std::size_t>(c.filter)] =
            c.text;
        const auto read = decloudFiltersFromTexts(texts);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), c.why);
    }
}

}  // namespace
