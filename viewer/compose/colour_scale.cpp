/*
 * Maps values onto a colour scale. Three index functions turn a value into a step from 0 to 255,
 * differing in how they treat the range ends and overflow. roveaz turns a step into a colour from
 * blue to red, and scaleImage paints every step as one column of a bar.
 */
#include "viewer/compose/colour_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesmar::compose {

namespace {
std::uint8_t byte(int v) {
    return static_cast<std::uint8_t>(v);
}
}  // namespace

display::Rgb roveaz(int a, bool reverse) {
    // Out-of-range steps are clamped first, then reversed. For example, a = 100 falls in the
    // cyan-to-green part and gives blue 255 - 4 × 36 = 111.
    a = std::clamp(a, 0, kScaleSteps - 1);
    if (reverse) a = kScaleSteps - 1 - a;
    if (a < 64) return {0, byte(4 * a), 255};                // blue to cyan
    if (a < 128) return {0, 255, byte(255 - 4 * (a - 64))};  // cyan to green
    if (a < 192) return {byte(4 * (a - 128)), 255, 0};       // green to yellow
    return {255, byte(255 - 4 * (a - 192)), 0};              // yellow to red
}

std::optional<int> scaleIndex(double value, double lo, double hi) {
    if (!std::isfinite(value) || !std::isfinite(lo) || !std::isfinite(hi)) return std::nullopt;
    // The range is open, so a value equal to either end has no step. Worked through: lo 0, hi 10,
    // value 5 gives trunc(127.5) = 127.
    if (!(lo < value && value < hi)) return std::nullopt;
    const double step = std::trunc((value - lo) * 255.0 / (hi - lo));
    // A range wider than the largest double overflows to infinity.
    if (!std::isfinite(step)) return std::nullopt;
    return static_cast<int>(std::clamp(step, 0.0, 255.0));
}

std::optional<int> clampedScaleIndex(double value, double lo, double hi) {
    if (!std::isfinite(value) || !std::isfinite(lo) || !std::isfinite(hi)) return std::nullopt;
    // An empty range divides by 1 instead of 0, so every value at or above lo lands on step 255
    // and any value below lands on 0.
    const double span = hi == lo ? 1.0 : hi - lo;
    const double step = std::trunc((value - lo) * 255.0 / span);
    // With finite inputs, a NaN can arise when an overflowed difference is divided by an
    // overflowed span (infinity over infinity).
    if (std::isnan(step)) return std::nullopt;
    // An overflow to infinity still lands on the end step its sign points to.
    return static_cast<int>(std::clamp(step, 0.0, 255.0));
}

std::optional<int> closedScaleIndex(double value, double lo, double hi) {
    // Both ends are included; a NaN fails the comparison and gets no step.
    if (!(lo <= value && value <= hi)) return std::nullopt;
    return clampedScaleIndex(value, lo, hi);
}

display::Image24 scaleImage(bool reverse) {
    display::Image24 image(kScaleSteps, kScaleImageHeight);
    for (int a = 0; a < kScaleSteps; ++a) {
        const auto c = roveaz(a, reverse);
        for (int y = 0; y < kScaleImageHeight; ++y) {
            std::uint8_t* px = image.pixel(a, y);
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
        }
    }
    return image;
}

RangeColours rangeFieldColours(bool reverse) {
    constexpr display::Rgb kBlue{0, 0, 255}, kRed{255, 0, 0};
    // Reversing swaps the two ends of the range's colours.
    return reverse ? RangeColours{kRed, kBlue} : RangeColours{kBlue, kRed};
}

}  // namespace tesmar::compose
