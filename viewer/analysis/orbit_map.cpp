#include "viewer/analysis/orbit_map.h"

#include <algorithm>
#include <cmath>

#include "viewer/analysis/fixed_text.h"

namespace tesmar::analysis {

namespace {

constexpr int kBins = 41;

// The smallest bin b (1 to 41) with b w >= the weight, else the last.
int binOf(double weight, double w) {
    if (!(w > 0)) return weight <= 0 ? 1 : kBins;
    int b = std::clamp(static_cast<int>(std::ceil(std::min(weight / w, double{kBins}))), 1, kBins);
    while (b > 1 && (b - 1) * w >= weight) --b;
    while (b < kBins && b * w < weight) ++b;
    return b;
}

// A value rounded to `digits` significant digits, as the panels and love.txt show it.
double significant(double value, int digits) {
    if (value == 0 || !std::isfinite(value)) return value;
    const double scale =
        std::pow(10.0, digits - 1 - static_cast<int>(std::floor(std::log10(std::abs(value)))));
    return std::round(value * scale) / scale;
}

}  // namespace

const std::array<display::Rgb, 7> kOrbitClassColours{{
    {0, 0, 0},      // black
    {128, 0, 0},    // maroon
    {0, 128, 0},    // green
    {255, 0, 255},  // fuchsia
    {0, 255, 255},  // aqua
    {255, 0, 0},    // red
    {0, 0, 255},    // blue
}};

OrbitLimits orbitClassLimits(std::span<const double> love, double lovema) {
    OrbitLimits limits{};
    const auto pois = static_cast<double>(love.size());
    if (love.empty()) return limits;
    const double w = lovema / kBins;
    std::array<double, kBins + 1> count{};  // bins 1 to 41
    for (const double o : love) count[static_cast<std::size_t>(binOf(o, w))] += 1;

    const double share = pois / 7;
    double p = share;
    int i = 1, c = 1;
    const auto bin = [&](int n) -> double& { return count[static_cast<std::size_t>(n)]; };
    while (c <= 7 && i <= kBins && (c == 1 || limits[static_cast<std::size_t>(c - 2)] < lovema)) {
        // Bins too small for the class's remaining share go into it whole; an overdrawn bin
        // (count -1, nothing left to divide by) is passed too.
        while (i <= kBins && (bin(i) + 1 == 0 || p / (bin(i) + 1) > 1)) {
            p -= bin(i);
            ++i;
        }
        if (i > kBins) break;
        const double d = p / (bin(i) + 1);
        limits[static_cast<std::size_t>(c - 1)] = (d + i - 1) * w;
        bin(i) -= p;
        p = share;
        // A bin holding several shares closes as many classes within itself.
        const int m = static_cast<int>(std::trunc(bin(i) / (p + 1)));
        for (int n = 1; n <= m && c + n <= 7; ++n) {
            limits[static_cast<std::size_t>(c + n - 1)] =
                limits[static_cast<std::size_t>(c + n - 2)] + w * p / (bin(i) + 1);
            bin(i) -= p;
        }
        c += 1 + std::max(m, 0);
    }
    limits[6] = std::min(limits[6], lovema);
    return limits;
}

display::Rgb orbitClassColour(double o, const OrbitLimits& limits, bool fixedSteps) {
    static constexpr std::array<double, 6> kFixed{0.01, 0.03, 0.07, 0.1, 0.31, 0.6};
    for (std::size_t n = 0; n < 6; ++n)
        if (o < (fixedSteps ? kFixed[n] : limits[n])) return kOrbitClassColours[n];
    return kOrbitClassColours[6];
}

OrbitMap mapaMundi(const OrbitRun& run, const std::vector<OrbitCoastPoint>& coast,
                   bool fixedSteps) {
    OrbitMap map;
    const auto n = std::min(coast.size(), run.love.size());
    const std::span<const double> love(run.love.data(), n);
    map.limits = orbitClassLimits(love, run.lovema);
    map.colours.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        map.colours.push_back(orbitClassColour(love[j], map.limits, fixedSteps));
        map.loveText += fixedText(significant(love[j], 6), 3);
        map.loveText += ' ';
        map.loveText += coast[j].line;
        map.loveText += '\n';
    }
    return map;
}

std::string limitText(double limit) {
    return fixedText(significant(limit, 3), 2);
}

}  // namespace tesmar::analysis
