#pragma once
// The JSON line a command printed, parsed: tests check values, not spacing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace testing_support {

inline nlohmann::ordered_json jsonOut(const std::string& out) {
    const auto line = out.substr(0, out.find('\n'));
    auto j = nlohmann::ordered_json::parse(line, nullptr, false);
    if (j.is_discarded()) ADD_FAILURE() << "not JSON: " << out;
    return j;
}

}  // namespace testing_support
