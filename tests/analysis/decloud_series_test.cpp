// The de-cloud series' order: by the full scene time, equal times in the order chosen, and
// files without a usable time left out with the reason.

#include "viewer/analysis/decloud_series.h"

#include <gtest/gtest.h>

using namespace tesmar::analysis;

TEST(DecloudSeries, OrderedByTheFullTimeKeepingTheChosenOrderOfEqualTimes) {
    const std::vector<SeriesCandidate> chosen = {
        {"c.nat", "201903181215", ""},
        {"a.nat", "201903181200", ""},
        {"b.nat", "201903181215", ""},   // equal time: after c, as chosen
        {"y.nat", "191903181230", ""},   // a century earlier: ten digits would not see it
        {"bad.nat", "2019031812x0", ""},
        {"path.nat", "../../etc/a", ""},
        {"short.nat", "2019", ""},
        {"unread.nat", "", "the file is too short for a header"},
    };
    const auto order = orderSeries(chosen);
    std::vector<std::string> files;
    for (const auto& e : order.entries) files.push_back(e.file.string());
    EXPECT_EQ(files, (std::vector<std::string>{"y.nat", "a.nat", "c.nat", "b.nat"}));
    ASSERT_EQ(order.skipped.size(), 4U);
    EXPECT_EQ(order.skipped[0].file, "bad.nat");
    EXPECT_NE(order.skipped[1].reason.find("is not a time"), std::string::npos);
    EXPECT_EQ(order.skipped[3].reason, "the file is too short for a header");
    EXPECT_EQ(decloudPictureName("201903181200"), "Debbq_201903181200.jpg");
    EXPECT_EQ(decloudPictureName("201903181200", ".png"), "Debbq_201903181200.png");
}
