#include "viewer/formats/contour_labels.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>

namespace tesmar::formats {

namespace {

// A real number as a 64-bit integer: saturated at the ends, 0 when not a number.
std::int64_t saturated(double v) {
    if (std::isnan(v)) return 0;
    constexpr double kTop = 9.2e18;  // just below 2^63, exactly representable
    if (v >= kTop) return std::numeric_limits<std::int64_t>::max();
    if (v <= -kTop) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Rounds as the rest of the overlays do: to nearest, ties to even.
double roundEven(double v) {
    return std::nearbyint(v);
}

std::string twoDecimals(std::int64_t n) {
    const bool negative = n < 0;
    // Magnitude in unsigned arithmetic, so the most negative value has one too.
    const std::uint64_t m =
        negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const std::uint64_t cents = m % 100;
    std::string text = negative ? "-" : "";
    text += std::to_string(m / 100);
    text += cents < 10 ? ".0" : ".";
    text += std::to_string(cents);
    return text;
}

double physical(int pd, double damin, double damax) {
    return damin + pd / 1000.0 * (damax - damin);
}

}  // namespace

std::int64_t digitRule(std::int64_t d, bool lastDigits) {
    for (std::int64_t f = 100'000'000; f >= 100; f /= 10) {
        // |d| >= f, written so the most negative value does not overflow.
        if (d >= f || d <= -f) d = lastDigits ? d % f : d / (f / 100);
    }
    return d;
}

int gribLabelExponent(double damin, double damax) {
    const double k = roundEven(-std::log10(std::fabs(damax + damin) + 1e-40));
    if (std::isnan(k)) return 0;
    return static_cast<int>(std::fmax(-9.0, std::fmin(9.0, k)));
}

GribLabel gribLabel(int pd, double damin, double damax) {
    GribLabel label;
    label.k = gribLabelExponent(damin, damax);
    label.n = saturated(roundEven(std::pow(10.0, label.k) * 1000.0 * physical(pd, damin, damax)));
    label.text = twoDecimals(label.n);
    return label;
}

std::string contourLabel(LabelKind kind, int pd, double damin, double damax, bool lastDigits,
                         bool bufr) {
    if (bufr) return std::to_string(pd > 1000 ? pd / 100 : pd);
    switch (kind) {
        case LabelKind::PointData:
            return std::to_string(
                digitRule(saturated(std::trunc(physical(pd, damin, damax))), lastDigits));
        case LabelKind::Ozone:
            return std::to_string(digitRule(pd, lastDigits));
        case LabelKind::Grib:
            return gribLabel(pd, damin, damax).text;
    }
    return {};
}

LabelDraw seededLabelDraw(std::uint32_t seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int s) {
        return s <= 1 ? 0 : static_cast<int>((*engine)() % static_cast<unsigned>(s));
    };
}

}  // namespace tesmar::formats
