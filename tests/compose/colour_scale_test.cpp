/*
 * Checks the colour scale and its helpers. roveaz maps a step from 0 to 255 onto a blue, cyan,
 * green, yellow, red ramp, and scaleImage draws that ramp as a strip. The scale-index functions
 * turn a value between two limits into a step, and realField and fixedText read and write the
 * numbers in the range fields. Each test walks a table of cases, so a new edge case is one more
 * row.
 */
#include "viewer/compose/colour_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "viewer/compose/colour_fields.h"

namespace {

using namespace tesmar::compose;
using tesmar::display::Rgb;

struct StepCase {
    int a;
    Rgb colour;
};

TEST(ColourScale, KeyStepsAndBandBoundaries) {
    // Each 64-step band moves one component by 4 per step: green rises, then blue falls (step 65
    // gives 255 − 4 = 251), then red rises, then green falls, so step 254 gives 255 − 4·62 = 7.
    const StepCase cases[] = {
        {0, {0, 0, 255}},     {1, {0, 4, 255}},   {63, {0, 252, 255}}, {64, {0, 255, 255}},
        {65, {0, 255, 251}},  {127, {0, 255, 3}}, {128, {0, 255, 0}},  {191, {252, 255, 0}},
        {192, {255, 255, 0}}, {254, {255, 7, 0}}, {255, {255, 3, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roveaz(c.a), c.colour) << "step " << c.a;
        // Reversed, the scale runs the other way round.
        EXPECT_EQ(roveaz(255 - c.a, true), c.colour) << "reversed step " << 255 - c.a;
    }
}

// Steps outside 0..255 take the nearest end. Reversed, 1000 becomes the reversed step 255, which
// has the same blue as plain step 0.
TEST(ColourScale, StepsOutsideTheScaleTakeItsEnds) {
    EXPECT_EQ(roveaz(-3), roveaz(0));
    EXPECT_EQ(roveaz(256), roveaz(255));
    EXPECT_EQ(roveaz(1000, true), roveaz(0));
}

TEST(ColourScale, ImageHasOneStepPerColumnOnEveryRow) {
    for (bool reverse : {false, true}) {
        const auto image = scaleImage(reverse);
        ASSERT_EQ(image.width, 256);
        ASSERT_EQ(image.height, 25);
        for (int a : {0, 64, 200, 255})
            for (int y : {0, 24}) {
                const auto* px = image.pixel(a, y);
                EXPECT_EQ((Rgb{px[0], px[1], px[2]}), roveaz(a, reverse)) << a << "," << y;
            }
    }
}

TEST(ColourScale, RangeFieldsSwapColoursWhenReversed) {
    EXPECT_EQ(rangeFieldColours(false).lower, (Rgb{0, 0, 255}));
    EXPECT_EQ(rangeFieldColours(false).upper, (Rgb{255, 0, 0}));
    EXPECT_EQ(rangeFieldColours(true).lower, (Rgb{255, 0, 0}));
    EXPECT_EQ(rangeFieldColours(true).upper, (Rgb{0, 0, 255}));
}

struct IndexCase {
    const char* name;
    double value, lo, hi;
    std::optional<int> step;
};

TEST(ScaleIndex, StrictlyInsideTheRangeOnlyAndFiniteOnly) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The expected steps fit (value − lo) / (hi − lo) · 255, truncated: 280 in 250..310 gives
    // 127.5, so 127, and −2 in −4..6 gives 51. A value on either limit gives no step, and so do an
    // empty or inverted range, a NaN, an infinite limit and a span too wide for a double.
    const IndexCase cases[] = {
        {"middle", 280, 250, 310, 127},
        {"just below upper", 309.9, 250, 310, 254},
        {"just above lower", 250.1, 250, 310, 0},
        {"at lower", 250, 250, 310, std::nullopt},
        {"at upper", 310, 250, 310, std::nullopt},
        {"empty range", 280, 280, 280, std::nullopt},
        {"inverted range", 280, 310, 250, std::nullopt},
        {"negative range", -2, -4, 6, 51},
        {"value not a number", nan, 250, 310, std::nullopt},
        {"infinite upper", 280, 250, inf, std::nullopt},
        {"range overflowing", 1e308, -1e308, 1.5e308, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(scaleIndex(c.value, c.lo, c.hi), c.step) << c.name;
}

struct ClosedIndexCase {
    const char* name;
    double value, lo, hi;
    std::optional<int> clamped, closed;
};

TEST(ClosedScaleIndex, EndsIncludedEqualLimitsReadAsOneApart) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The clamped form pins values beyond the limits to 0 or 255, while the closed form refuses
    // them; both accept the limits themselves. With equal limits the clamped form reads the upper
    // one as one higher, so 7.5 between 7 and 7 gives 127. The inverted row is 255 · (300 − 305) /
    // (290 − 305) = 85.
    const ClosedIndexCase cases[] = {
        {"middle", 297.5, 290, 305, 127, 127},
        {"at lower", 290, 290, 305, 0, 0},
        {"at upper", 305, 290, 305, 255, 255},
        {"below", 289, 290, 305, 0, std::nullopt},
        {"above", 306, 290, 305, 255, std::nullopt},
        {"equal limits, at them", 7, 7, 7, 0, 0},
        {"equal limits, half above", 7.5, 7, 7, 127, std::nullopt},
        {"inverted range: the formula as it stands", 300, 305, 290, 85, std::nullopt},
        {"value not a number", nan, 290, 305, std::nullopt, std::nullopt},
        {"limit not a number", 300, nan, 305, std::nullopt, std::nullopt},
        {"far above, overflowing", 1e308, -1e308, 0, 255, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clampedScaleIndex(c.value, c.lo, c.hi), c.clamped) << c.name;
        EXPECT_EQ(closedScaleIndex(c.value, c.lo, c.hi), c.closed) << c.name;
    }
}

struct FieldCase {
    const char* text;
    std::optional<double> value;
};

TEST(RealField, AcceptsNumbersWithBlanksAndRefusesTheRest) {
    // Surrounding blanks, a sign and an exponent are accepted. NaN, infinity, a value beyond a
    // double's range such as 1e400, a doubled sign and a decimal comma are refused.
    const FieldCase cases[] = {
        {"250", 250.0},        {" 310 ", 310.0},        {"+3.5", 3.5},
        {"-4", -4.0},          {"1e2", 100.0},          {"", std::nullopt},
        {"abc", std::nullopt}, {"12x", std::nullopt},   {"nan", std::nullopt},
        {"inf", std::nullopt}, {"1e400", std::nullopt}, {"+-1", std::nullopt},
        {"2,5", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto r = realField(c.text);
        ASSERT_EQ(r.ok(), c.value.has_value()) << "'" << c.text << "'";
        if (c.value) {
            EXPECT_DOUBLE_EQ(*r, *c.value) << c.text;
        }
    }
    EXPECT_EQ(realField("abc").error(), "'abc' is not a valid floating point value");
}

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

TEST(FixedText, RoundsHalvesAwayFromZeroAndNeverWritesMinusZero) {
    // A negative value that rounds to zero loses its sign, so −0.4 gives "0" and −0.04 to one
    // decimal gives "0.0".
    const FixedCase cases[] = {
        {2.5, 0, "3"},     {-2.5, 0, "-3"},  {-0.4, 0, "0"},    {249.6, 0, "250"},
        {-4.0, 1, "-4.0"}, {6.04, 1, "6.0"}, {-0.04, 1, "0.0"}, {280.0, 0, "280"},
    };
    for (const auto& c : cases) EXPECT_EQ(fixedText(c.value, c.decimals), c.text) << c.value;
}

}  // namespace
