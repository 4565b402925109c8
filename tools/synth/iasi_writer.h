#pragma once
// IASI sounding messages for the profile tests and the demo: one observation a message, at a
// chosen place, with chosen levels in both profiles (a missing value coded all ones).

#include <optional>
#include <utility>
#include <vector>

#include "tools/synth/bufr_writer.h"
#include "viewer/formats/bufr_layouts.h"

namespace bufr_synth {

struct IasiSounding {
    double latitude = 0, longitude = 0;
    using Level = std::pair<std::uint64_t, std::optional<std::uint64_t>>;  // coordinate, value
    std::vector<Level> temperature, humidity;
    std::uint64_t surfaceTenths = 0;  // the skin temperature the window colours, tenths of a kelvin
};

inline Bytes iasiMessage(const IasiSounding& s) {
    tesmar::formats::BufrMessage m;
    m.F = 3, m.X = 40, m.Y = 7;
    const auto layout =
        tesmar::formats::productLayout(tesmar::formats::BufrProduct::Iasi, m, {});
    BitWriter w;
    int number = 0, group = 0;
    // Compressed, one subset: each element is its reference value with no increments.
    auto element = [&](std::uint64_t value, int width) { w.put(value, width), w.put(0, 6); };
    for (const auto& e : layout->layout.entries) {
        ++number;
        if (e.group.empty()) {
            element(number == 13   ? codedLatitude(s.latitude)
                    : number == 14 ? codedLongitude(s.longitude)
                    : number == 35 ? s.surfaceTenths
                                   : 0,
                    e.width);
            continue;
        }
        const auto& levels = group++ == 0 ? s.temperature : s.humidity;
        element(levels.size(), e.width);
        for (const auto& [coordinate, value] : levels)
            element(coordinate, e.group[0]), element(value ? *value : allOnes(e.group[1]), e.group[1]);
    }
    return message({.subsets = 1, .F = 3, .X = 40, .Y = 7, .data = w.bytes()});
}

}  // namespace bufr_synth
