/*
 * Turns a SAF answer into a single JSON text and reads it back. safAnswerText writes the land
 * grid, the three ozone arrays, or the reason; arrays are built by hand and names are escaped
 * through the JSON library. readSafAnswer parses the text, takes land first, then ozone, then a
 * reason, and checks each name, size and value as it builds the product. A failed check throws
 * BadAnswer, which becomes a failure carrying its message. A library error from a missing key or
 * wrong type becomes a general failure.
 */
#include "viewer/formats/saf_answer.h"

#include <charconv>
#include <cmath>

#include "common/json_output.h"

namespace tesmar::formats {

namespace {

using station::Json;

// Thrown only by this file's readers. readSafAnswer catches it and appends why to its message.
struct BadAnswer {
    std::string why;
};

// Written by hand: a land array is a million numbers, built faster as text than as JSON nodes.
template <class T>
void appendArray(std::string& out, const std::vector<T>& values) {
    out += '[';
    char buffer[32];
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k) out += ',';
        if constexpr (std::is_floating_point_v<T>) {
            // JSON has no NaN, so non-finite floats are written as null; floats() reads null back
            // as NaN.
            if (!std::isfinite(values[k])) {
                out += "null";
                continue;
            }
        }
        // For floats, to_chars gives the shortest text that reads back to the same value.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, values[k]).ptr;
        out.append(buffer, end);
    }
    out += ']';
}

void appendString(std::string& out, const std::string& s) {
    // With the replace handler, invalid UTF-8 in a name is substituted rather than thrown on.
    out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string path(const Json& j) {
    if (!j.is_string()) throw BadAnswer{"a dataset name is not text"};
    auto s = j.get<std::string>();
    // A name must be 1 to 256 bytes and start with '/'.
    if (s.empty() || s.size() > 256 || s.front() != '/')
        throw BadAnswer{"a dataset name is not a path"};
    return s;
}

long side(const Json& j) {
    if (!j.is_number_integer()) throw BadAnswer{"a dimension is not a whole number"};
    const auto v = j.get<long long>();
    // Each side is limited to 1..3712, so rows x columns is at most 13,778,944 and cannot overflow
    // size_t.
    if (v < 1 || v > kMaxSafSide) throw BadAnswer{"a dimension is out of range"};
    return static_cast<long>(v);
}

LandDataset landFrom(const Json& j) {
    LandDataset d;
    d.path = path(j.at("dataset"));
    d.rows = side(j.at("rows"));
    d.columns = side(j.at("columns"));
    const auto& values = j.at("values");
    const auto n = static_cast<std::size_t>(d.rows) * static_cast<std::size_t>(d.columns);
    if (!values.is_array() || values.size() != n)
        throw BadAnswer{"the values do not fill rows x columns"};
    d.raw.reserve(n);
    for (const auto& v : values) {
        // A 16-bit integer, signed or not as the file declares it.
        if (!v.is_number_integer()) throw BadAnswer{"a value is not a whole number"};
        const auto x = v.get<long long>();
        // The range admits both int16 and uint16 values: -32768 and 65535 pass, 65536 fails.
        if (x < -32768 || x > 65535) throw BadAnswer{"a value does not fit 16 bits"};
        d.raw.push_back(static_cast<std::int32_t>(x));
    }
    return d;
}

std::vector<float> floats(const Json& j, std::size_t n) {
    if (!j.is_array() || j.size() != n) throw BadAnswer{"the ozone arrays differ in length"};
    std::vector<float> out;
    out.reserve(n);
    for (const auto& v : j) {
        if (v.is_null())
            out.push_back(NAN);
        else if (v.is_number())
            out.push_back(v.get<float>());
        else
            throw BadAnswer{"an ozone value is not a number"};
    }
    return out;
}

OzoneDatasets ozoneFrom(const Json& j) {
    OzoneDatasets d;
    const auto& names = j.at("datasets");
    if (!names.is_array() || names.size() != 3) throw BadAnswer{"the ozone datasets are not three"};
    d.longitudePath = path(names[0]);
    d.latitudePath = path(names[1]);
    d.ozonePath = path(names[2]);
    const auto& lon = j.at("longitude");
    // The longitude array sets the length; latitude and ozone must match it exactly or floats
    // throws.
    if (!lon.is_array() || lon.size() > kMaxOzoneCount) throw BadAnswer{"too many observations"};
    d.longitudes = floats(lon, lon.size());
    d.latitudes = floats(j.at("latitude"), lon.size());
    d.ozone = floats(j.at("ozone"), lon.size());
    return d;
}

}  // namespace

std::string safAnswerText(const SafAnswer& a) {
    std::string out = "{";
    if (a.land) {
        out += "\"land\":{\"dataset\":";
        appendString(out, a.land->path);
        out += ",\"rows\":" + std::to_string(a.land->rows) +
               ",\"columns\":" + std::to_string(a.land->columns) + ",\"values\":";
        appendArray(out, a.land->raw);
        out += '}';
    } else if (a.ozone) {
        out += "\"ozone\":{\"datasets\":[";
        appendString(out, a.ozone->longitudePath);
        out += ',';
        appendString(out, a.ozone->latitudePath);
        out += ',';
        appendString(out, a.ozone->ozonePath);
        out += "],\"longitude\":";
        appendArray(out, a.ozone->longitudes);
        out += ",\"latitude\":";
        appendArray(out, a.ozone->latitudes);
        out += ",\"ozone\":";
        appendArray(out, a.ozone->ozone);
        out += '}';
    } else {
        out += "\"nothing\":";
        // An empty reason is written as a default text, so the field still carries a string.
        appendString(out, a.nothing.empty() ? std::string("no dataset found") : a.nothing);
    }
    out += '}';
    return out;
}

station::Result<SafAnswer> readSafAnswer(std::string_view text) {
    using R = station::Result<SafAnswer>;
    // Parsing with exceptions off yields a discarded value on bad text instead of throwing.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return R::failure("the decoder's answer is not JSON");
    try {
        SafAnswer a;
        // Only the first present of land, ozone and nothing is read; the others are ignored.
        if (j.contains("land"))
            a.land = landFrom(j["land"]);
        else if (j.contains("ozone"))
            a.ozone = ozoneFrom(j["ozone"]);
        else if (j.contains("nothing") && j["nothing"].is_string())
            a.nothing = j["nothing"].get<std::string>().substr(0, 200);
        else
            throw BadAnswer{"it names neither a product nor a reason"};
        return a;
    } catch (const BadAnswer& bad) {
        return R::failure("the decoder's answer is not understood: " + bad.why);
    } catch (const Json::exception&) {
        return R::failure(
            "the decoder's answer is not understood: a part is missing or of the wrong kind");
    }
}

}  // namespace tesmar::formats
