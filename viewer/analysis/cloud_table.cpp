/*
 * Keeps filed top indices in one flat vector of 24 x 24 x 4 x 3 = 6912 entries addressed by
 * slot(), and builds the scatter chart from it. validKeys guards every access, so slot() only ever
 * sees keys in range. cloudChart walks every key combination in slot order and turns each filled
 * entry into a point of the three chosen indices. It also sums exact integer moments over those
 * points and takes the Pearson correlations from them.
 */
#include "viewer/analysis/cloud_table.h"

#include <cmath>

namespace tesmar::analysis {

namespace {

constexpr std::array<std::string_view, kCloudIndexCount> kIndexNames = {"latitude",
                                                                        "longitude",
                                                                        "entropy*10",
                                                                        "topTemp",
                                                                        "roughness",
                                                                        "fraction neg 7-9 in 20K",
                                                                        "fraction pixels in 20K",
                                                                        "pixels inside +5K",
                                                                        "pixels inside +25K",
                                                                        "pixels inside +45K"};
// Index numbers count from 1, as kIndexNames does: longitude is index 2 and topTemp index 4. The
// chart inverts any axis that shows them.
constexpr int kTopTemp = 4, kLongitude = 2;

bool validKeys(int k1, int k2, int q, int rank) {
    return k1 >= 1 && k1 <= CloudTable::kFirstKeys && k2 >= 0 && k2 < CloudTable::kSecondKeys &&
           q >= 0 && q < CloudTable::kQuarters && rank >= 1 && rank <= CloudTable::kRanks;
}

// Row-major over k1, k2, q and rank. For example, (1, 0, 0, 1) gives 0, and (24, 23, 3, 3) gives
// ((23*24+23)*4+3)*3+2 = 6911, the last entry.
std::size_t slot(int k1, int k2, int q, int rank) {
    using T = CloudTable;
    return static_cast<std::size_t>(
        ((((k1 - 1) * T::kSecondKeys + k2) * T::kQuarters + q) * T::kRanks) + rank - 1);
}

// Sums of three variables over the points, whole numbers kept exact: n times a variance is
// n sum(a^2) - (sum a)^2, which for filed 16-bit values fits 64 bits.
struct Moments {
    std::int64_t n = 0;
    std::array<std::int64_t, 3> sum{}, square{};
    std::int64_t xy = 0, xz = 0, yz = 0;

    void add(std::int64_t x, std::int64_t y, std::int64_t z) {
        ++n;
        const std::array<std::int64_t, 3> v{x, y, z};
        for (std::size_t i = 0; i < 3; ++i) {
            sum[i] += v[i];
            square[i] += v[i] * v[i];
        }
        xy += x * y;
        xz += x * z;
        yz += y * z;
    }
    // n times the sum of squared deviations, which is 0 exactly when every value is equal.
    // cloudChart checks this before calling r, so r never divides by zero.
    std::int64_t spread(std::size_t i) const { return n * square[i] - sum[i] * sum[i]; }
    // Computes (n sum ab - sum a sum b) / sqrt(spread a * spread b). The n factors cancel, which
    // leaves Pearson's r, and only the final integers are turned into doubles.
    double r(std::int64_t products, std::size_t a, std::size_t b) const {
        const double covariance = static_cast<double>(n * products - sum[a] * sum[b]);
        return covariance /
               std::sqrt(static_cast<double>(spread(a)) * static_cast<double>(spread(b)));
    }
};

}  // namespace

CloudTable::CloudTable()
    : entries_(static_cast<std::size_t>(kFirstKeys * kSecondKeys * kQuarters * kRanks)) {}

bool CloudTable::file(const CloudKeys& k, int rank, const FiledIndices& indices) {
    if (!validKeys(k.k1, k.k2, k.q, rank)) return false;
    // The whole entry is replaced and marked filled; nothing of an earlier top under these keys
    // survives.
    entries_[slot(k.k1, k.k2, k.q, rank)] = {indices, true};
    return true;
}

const CloudTable::Entry* CloudTable::at(int k1, int k2, int q, int rank) const {
    return validKeys(k1, k2, q, rank) ? &entries_[slot(k1, k2, q, rank)] : nullptr;
}

void CloudTable::clear() {
    // Resets every entry to unfilled zeros and keeps the size, so every slot stays addressable.
    entries_.assign(entries_.size(), Entry{});
}

int CloudTable::filledCount() const {
    int n = 0;
    for (const auto& e : entries_) n += e.filled ? 1 : 0;
    return n;
}

bool validCloudIndex(int index) {
    return index >= 1 && index <= kCloudIndexCount;
}

std::string_view cloudIndexName(int index) {
    return validCloudIndex(index) ? kIndexNames[static_cast<std::size_t>(index - 1)]
                                  : std::string_view{};
}

// The low byte is red, the next green and the third blue. For example, 0x00336699 gives red 0x99,
// green 0x66 and blue 0x33, and any top byte is ignored.
Rgb rgbOfColorRef(std::uint32_t c) {
    return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
            static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}

CloudChart cloudChart(const CloudTable& table, const CloudAxes& axes, bool noRightScale,
                      std::uint32_t indiColour) {
    CloudChart chart;
    chart.leftSeries = rgbOfColorRef(indiColour);
    // The sum is taken modulo 2^24, so the right colour stays a 24-bit reference. An indiColour of
    // 0 gives 13541712.
    chart.rightSeries = rgbOfColorRef((indiColour % 16777216u + 13541712u) % 16777216u);
    chart.rightPoints = !noRightScale;
    // An invalid axis returns a chart that has series colours and rightPoints but no titles, no
    // points and no correlations.
    if (!validCloudIndex(axes.x) || !validCloudIndex(axes.y) || !validCloudIndex(axes.z))
        return chart;
    chart.bottomTitle = cloudIndexName(axes.x);
    chart.leftTitle = cloudIndexName(axes.y);
    chart.rightTitle = cloudIndexName(axes.z);
    chart.bottomInverted = axes.x == kLongitude;
    chart.leftInverted = axes.y == kTopTemp;
    chart.rightInverted = axes.z == kTopTemp;

    Moments m;
    for (int k1 = 1; k1 <= CloudTable::kFirstKeys; ++k1)
        for (int k2 = 0; k2 < CloudTable::kSecondKeys; ++k2)
            for (int q = 0; q < CloudTable::kQuarters; ++q)
                for (int rank = 1; rank <= CloudTable::kRanks; ++rank) {
                    const auto* e = table.at(k1, k2, q, rank);
                    if (!e || !e->filled) continue;
                    const auto value = [e](int index) {
                        return int{e->indices[static_cast<std::size_t>(index - 1)]};
                    };
                    CloudPoint p{value(axes.x), value(axes.y), value(axes.z), k1, {}};
                    // The step runs 0..23, so every channel stays within 0..255. k1 1 gives (255,
                    // 0, 255) and k1 24 gives (2, 253, 117).
                    const int step = k1 - 1;
                    p.colour = {static_cast<std::uint8_t>(255 - 11 * step),
                                static_cast<std::uint8_t>(11 * step),
                                static_cast<std::uint8_t>(255 - 6 * step)};
                    m.add(p.x, p.y, p.z);
                    chart.points.push_back(p);
                }
    // All three correlations need every spread positive: one flat variable leaves even the
    // unrelated pair empty.
    if (m.n > 0 && m.spread(0) > 0 && m.spread(1) > 0 && m.spread(2) > 0) {
        chart.rXY = m.r(m.xy, 0, 1);
        chart.rXZ = m.r(m.xz, 0, 2);
        chart.rYZ = m.r(m.yz, 1, 2);
    }
    return chart;
}

}  // namespace tesmar::analysis
