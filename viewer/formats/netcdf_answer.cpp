/*
 * Writes and reads the decode helper's answer. netcdfAnswerHeader and appendNetcdfValue build it
 * on the helper's side, and readNetcdfAnswer parses it back one variable at a time. For each
 * variable, variableFrom checks every key's presence, kind and range, and that the sampled rows
 * and columns lie inside the variable, before it reads a value. A failed check throws BadAnswer,
 * which readNetcdfAnswer turns into one failure naming the reason.
 */
#include "viewer/formats/netcdf_answer.h"

#include "common/json_output.h"

namespace tesmar::formats {

namespace {

using station::Json;

// Thrown by the checks below and caught only in readNetcdfAnswer.
struct BadAnswer {
    std::string why;
};

// Looks names up through netcdfTypeName, so writing and reading use the same spelling; any other
// name yields nothing.
std::optional<NetcdfType> typeNamed(std::string_view name) {
    for (auto t : {NetcdfType::Short, NetcdfType::UShort, NetcdfType::Int})
        if (netcdfTypeName(t) == name) return t;
    return std::nullopt;
}

// An absent value is written as JSON null, which optionalWhole reads back as absent.
Json optionalNumber(const std::optional<std::int64_t>& v) {
    return v ? Json(*v) : Json();
}

// The key must hold a JSON integer, so a number written as 4.0 is refused; both bounds are
// inclusive.
long whole(const Json& j, const char* key, long low, long high) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer())
        throw BadAnswer{std::string(key) + " is missing or not a whole number"};
    const auto v = it->get<long long>();
    if (v < low || v > high) throw BadAnswer{std::string(key) + " is out of range"};
    return static_cast<long>(v);
}

// The key itself must be present; only null stands for "no value".
std::optional<std::int64_t> optionalWhole(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end()) throw BadAnswer{std::string(key) + " is missing"};
    if (it->is_null()) return std::nullopt;
    if (!it->is_number_integer()) throw BadAnswer{std::string(key) + " is not a whole number"};
    return it->get<std::int64_t>();
}

// Little-endian. Short sign-extends through int16, so bytes FF FF give -1, while UShort reads the
// same bytes as 65535. Int is assembled in uint32 so no shift reaches a signed sign bit.
std::int32_t valueAt(const unsigned char* p, NetcdfType t) {
    switch (t) {
        case NetcdfType::Short:
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
        case NetcdfType::UShort:
            return static_cast<std::uint16_t>(p[0] | p[1] << 8);
        case NetcdfType::Int:
            return static_cast<std::int32_t>(
                static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    }
    return 0;
}

// One variable's line and values from the front of `text`, which then starts at the next one.
NetcdfVariable variableFrom(std::string_view& text) {
    const auto eol = text.find('\n');
    if (eol == std::string_view::npos) throw BadAnswer{"a variable's line has no end"};
    // Parsed without exceptions; a discarded result marks text that is not JSON.
    const auto j = Json::parse(text.substr(0, eol), nullptr, false);
    text.remove_prefix(eol + 1);
    if (j.is_discarded() || !j.is_object()) throw BadAnswer{"a variable's line is not JSON"};
    NetcdfVariable v;
    const auto name = j.find("variable");
    if (name == j.end() || !name->is_string()) throw BadAnswer{"a variable has no name"};
    v.name = name->get<std::string>();
    v.rows = whole(j, "rows", 1, kMaxNetcdfSide);
    v.columns = whole(j, "columns", 1, kMaxNetcdfSide);
    const auto type = j.find("type");
    const auto t =
        type != j.end() && type->is_string() ? typeNamed(type->get<std::string>()) : std::nullopt;
    if (!t) throw BadAnswer{"the type of " + v.name + " is not one read"};
    v.type = *t;
    v.fill = optionalWhole(j, "fill");
    // The "minimum" key signals that extremes were asked. Then "maximum" must be present too, and
    // the two must be both null or both numbers with minimum <= maximum.
    v.extremesAsked = j.contains("minimum");
    if (v.extremesAsked) {
        v.minimum = optionalWhole(j, "minimum");
        v.maximum = optionalWhole(j, "maximum");
        if (v.minimum.has_value() != v.maximum.has_value() ||
            (v.minimum && *v.minimum > *v.maximum))
            throw BadAnswer{"the extremes of " + v.name + " do not make sense"};
    }
    auto& s = v.sampling;
    // rows is at least 1 here, so the range 0 to rows - 1 is never empty.
    s.firstRow = whole(j, "first_row", 0, v.rows - 1);
    s.rowStep = whole(j, "row_step", 1, kMaxNetcdfSide);
    s.rows = whole(j, "sampled_rows", 0, kMaxNetcdfAnswerValues);
    s.firstColumn = whole(j, "first_column", 0, v.columns - 1);
    s.columnStep = whole(j, "column_step", 1, kMaxNetcdfSide);
    s.columns = whole(j, "sampled_columns", 0, kMaxNetcdfAnswerValues);
    // Zero sampled rows and zero columns go together. The last sampled row and column must lie
    // inside the variable. Example: 4091 rows, step 6, 682 sampled rows reach row 681 x 6 = 4086
    // and pass, while 683 would reach 4092 and fail.
    if ((s.rows == 0) != (s.columns == 0) || s.count() > kMaxNetcdfAnswerValues ||
        (s.rows > 0 && (s.firstRow + (s.rows - 1) * s.rowStep >= v.rows ||
                        s.firstColumn + (s.columns - 1) * s.columnStep >= v.columns)))
        throw BadAnswer{"the values of " + v.name + " are not inside it"};
    const int bytes = netcdfValueBytes(v.type);
    // value_bytes must equal the type's own size, 2 or 4, so the byte count below matches what
    // valueAt reads.
    if (whole(j, "value_bytes", 1, 8) != bytes)
        throw BadAnswer{"the value size of " + v.name + " is not its type's"};
    const auto size = static_cast<std::size_t>(s.count()) * static_cast<std::size_t>(bytes);
    // The values start right after the JSON line's end; the count is already capped, so size is at
    // most 16 MiB.
    if (text.size() < size) throw BadAnswer{"the values of " + v.name + " are cut short"};
    v.values.resize(static_cast<std::size_t>(s.count()));
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    // Values are read byte by byte from the text, so the buffer needs no alignment.
    for (std::size_t k = 0; k < v.values.size(); ++k, p += bytes) v.values[k] = valueAt(p, v.type);
    text.remove_prefix(size);
    return v;
}

}  // namespace

std::string_view netcdfTypeName(NetcdfType t) {
    switch (t) {
        case NetcdfType::Short:
            return "short";
        case NetcdfType::UShort:
            return "ushort";
        case NetcdfType::Int:
            return "int";
    }
    return "";
}

int netcdfValueBytes(NetcdfType t) {
    return t == NetcdfType::Int ? 4 : 2;
}

// Writes the keys in the form variableFrom reads them; minimum and maximum appear only when asked,
// which is how the reader learns extremesAsked.
std::string netcdfAnswerHeader(const NetcdfVariable& v) {
    Json j{{"variable", v.name},
           {"rows", v.rows},
           {"columns", v.columns},
           {"type", netcdfTypeName(v.type)},
           {"fill", optionalNumber(v.fill)}};
    if (v.extremesAsked) {
        j["minimum"] = optionalNumber(v.minimum);
        j["maximum"] = optionalNumber(v.maximum);
    }
    const auto& s = v.sampling;
    j["first_row"] = s.firstRow;
    j["row_step"] = s.rowStep;
    j["sampled_rows"] = s.rows;
    j["first_column"] = s.firstColumn;
    j["column_step"] = s.columnStep;
    j["sampled_columns"] = s.columns;
    j["value_bytes"] = netcdfValueBytes(v.type);
    // The reader takes everything before the first line end as the JSON, and the values begin
    // right after it.
    return station::jsonLine(j) + '\n';
}

// Keeps the low 2 or 4 bytes of the value's two's-complement form, lowest first; -1 as a short is
// written FF FF.
void appendNetcdfValue(std::string& out, NetcdfType t, std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    for (int k = 0; k < netcdfValueBytes(t); ++k) out += static_cast<char>(bits >> (8 * k) & 0xFF);
}

station::Result<std::vector<NetcdfVariable>> readNetcdfAnswer(std::string_view text) {
    using R = station::Result<std::vector<NetcdfVariable>>;
    std::vector<NetcdfVariable> all;
    try {
        while (!text.empty()) all.push_back(variableFrom(text));
    } catch (const BadAnswer& bad) {
        return R::failure("the decoder's answer is malformed: " + bad.why);
    }
    return all;
}

}  // namespace tesmar::formats
