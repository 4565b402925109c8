// The decode helper's SAF answer: what it writes reads back unchanged, and an answer with a
// size or value that does not hold is refused before it becomes a product.

#include "viewer/formats/saf_answer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tesmar::formats;

// Each of the three kinds of answer (a land dataset, ozone arrays and a reason for nothing) is
// written as text and read back.
TEST(SafAnswer, WhatTheHelperWritesReadsBack) {
    SafAnswer land;
    // The raw values include -32768 and 65535, so both signed and unsigned 16-bit extremes must be
    // carried through unchanged.
    land.land = LandDataset{"/LST", 2, 3, {-1949, 0, 32767, -32768, 65535, -8000}};
    auto back = readSafAnswer(safAnswerText(land));
    ASSERT_TRUE(back) << back.error();
    ASSERT_TRUE(back->land);
    EXPECT_EQ(back->land->path, "/LST");
    EXPECT_EQ(back->land->raw, land.land->raw);

    SafAnswer ozone;
    ozone.ozone = OzoneDatasets{"/G/LONGITUDE", "/G/LATITUDE",  "/O3",
                                {1.5f, -2.25f}, {45.125f, NAN}, {300.1f, 251.7f}};
    back = readSafAnswer(safAnswerText(ozone));
    ASSERT_TRUE(back) << back.error();
    ASSERT_TRUE(back->ozone);
    EXPECT_EQ(back->ozone->longitudes, ozone.ozone->longitudes);
    EXPECT_TRUE(std::isnan(back->ozone->latitudes[1]));
    EXPECT_EQ(back->ozone->ozone, ozone.ozone->ozone);  // floats survive the text exactly

    SafAnswer nothing;
    nothing.nothing = "no 2-D 16-bit dataset";
    back = readSafAnswer(safAnswerText(nothing));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->land || back->ozone);
    EXPECT_EQ(back->nothing, "no 2-D 16-bit dataset");
}

// Each text breaks one rule. For example, rows of 0 and of 4000 are both out of range, 70000
// exceeds 16 bits, a dataset without a leading slash is not a path, and ozone needs exactly three
// dataset names and arrays of equal length.
TEST(SafAnswer, AnswersThatDoNotHoldAreRefused) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"not json", "not JSON"},
        {"{}", "neither a product nor a reason"},
        {R"({"land":{"dataset":"/LST","rows":2,"columns":2,"values":[1,2,3]}})", "do not fill"},
        {R"({"land":{"dataset":"/LST","rows":0,"columns":2,"values":[]}})",
         "dimension is out of range"},
        {R"({"land":{"dataset":"/LST","rows":4000,"columns":1,"values":[]}})",
         "dimension is out of range"},
        {R"({"land":{"dataset":"/LST","rows":1,"columns":1,"values":[70000]}})",
         "does not fit 16 bits"},
        {R"({"land":{"dataset":"/LST","rows":1,"columns":1,"values":[1.5]}})",
         "not a whole number"},
        {R"({"land":{"dataset":"LST","rows":1,"columns":1,"values":[1]}})", "not a path"},
        {R"({"land":{"rows":1,"columns":1,"values":[1]}})", "missing"},
        {R"({"ozone":{"datasets":["/a","/b","/c"],"longitude":[1,2],"latitude":[1],"ozone":[1,2]}})",
         "differ in length"},
        {R"({"ozone":{"datasets":["/a","/b"],"longitude":[],"latitude":[],"ozone":[]}})",
         "not three"},
        {R"({"ozone":{"datasets":["/a","/b","/c"],"longitude":["x"],"latitude":[1],"ozone":[1]}})",
         "not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = readSafAnswer(c.text);
        ASSERT_FALSE(r);
        // The error is matched by a phrase within it, so wording around that phrase may change
        // freely.
        EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
    }
}

}  // namespace
