#pragma once
// The de-cloud window's fields as typed, read into the filters of the de-cloud step: a filter's
// channel is a whole number 1 to 11 and its threshold a number within the bounds the
// `decloud` command takes, so the window and the command compose with the same filters.

#include <array>
#include <string>

#include "common/result.h"
#include "viewer/compose/decloud.h"

namespace tesmar::compose {

// A threshold is at most this far from 0 (beyond it a filter passes every cell or none).
inline constexpr double kDecloudThresholdLimit = 1e6;

// The entries as typed, the window's start texts by default.
struct DecloudFilterTexts {
    std::array<std::string, 3> channels{"2", "9", "7"};
    std::array<std::string, 3> thresholds{"60", "250", "-1"};  // P, T and D
};

// The filters of the texts, or which entry is wrong: "Filter 2: 'x' is not a number".
station::Result<DecloudFilters> decloudFiltersFromTexts(const DecloudFilterTexts& texts,
                                                        bool fullFirstImage = true);

}  // namespace tesmar::compose
