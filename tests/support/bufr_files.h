#pragma once
// Small BUFR files of two products, written by the project's BUFR writer as the readers take
// them: the instability product (two observations) and an IASI sounding (one observation).

#include <cstdint>
#include <string>

#include "tools/synth/bufr_writer.h"
#include "viewer/formats/bufr_layouts.h"

namespace testing_support {

// Two observations of the instability product; the lifted index (reference −20) coded 25 and
// missing.
inline std::string giiBufr() {
    using namespace bufr_synth;
    const ElementValues v = {{14, {codedLatitude(40.5), codedLatitude(-12.25)}},
                             {15, {codedLongitude(-3.5), codedLongitude(170)}},
                             {19, {25, std::nullopt}}};
    const auto b =
        message({.subsets = 2, .F = 3, .X = 1, .Y = 71, .data = compressedData(kGiiWidths, v, 2)});
    return {b.begin(), b.end()};
}

// One IASI observation at 30 S 60 E (surface temperature coded 2883) with three temperature
// levels and two humidity levels.
inline std::string iasiBufr() {
    using namespace bufr_synth;
    const auto layout = tesmar::formats::productLayout(tesmar::formats::BufrProduct::Iasi,
                                                       [] {
                                                           tesmar::formats::BufrMessage m;
                                                           m.F = 3, m.X = 40, m.Y = 7;
                                                           return m;
                                                       }(),
                                                       {});
    BitWriter w;
    int number = 0;
    auto element = [&](std::uint64_t value, int width) { w.put(value, width), w.put(0, 6); };
    for (const auto& e : layout->layout.entries) {
        ++number;
        if (e.group.empty()) {
            const std::uint64_t value = number == 13   ? codedLatitude(-30)
                                        : number == 14 ? codedLongitude(60)
                                        : number == 35 ? 2883
                                                       : 0;
            element(value, e.width);
            continue;
        }
        const int levels = e.group[1] == 16 ? 3 : 2;
        element(static_cast<std::uint64_t>(levels), e.width);
        for (int l = 0; l < levels; ++l)
            element(static_cast<std::uint64_t>(10000 * (l + 1)), e.group[0]),
                element(static_cast<std::uint64_t>(l + 7), e.group[1]);
    }
    const auto b = message({.subsets = 1, .F = 3, .X = 40, .Y = 7, .data = w.bytes()});
    return {b.begin(), b.end()};
}

}  // namespace testing_support
