#pragma once
// JSON as the commands print it: one object per line, keys in the order they were set, valid
// UTF-8 whatever bytes a file held (bytes that are not UTF-8 become U+FFFD), numbers that are
// not finite as null.

#include <nlohmann/json.hpp>
#include <string>

namespace station {

using Json = nlohmann::ordered_json;

inline std::string jsonLine(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace station
