#pragma once
// What the decode helper answers for the integer variables of a netCDF file, and how the viewer
// reads it back. For each variable asked, in the order asked:
//
//   one line of JSON:
//     {"variable":"Oa08_radiance","rows":4091,"columns":4865,"type":"ushort","fill":65535,
//      "minimum":12,"maximum":60211,            (only when the extremes were asked; null when
//                                                every value is the fill)
//      "first_row":0,"row_step":6,"sampled_rows":682,
//      "first_column":0,"column_step":6,"sampled_columns":811,"value_bytes":2}
//   then sampled_rows x sampled_columns values, row after row, each value_bytes bytes long,
//   little-endian, signed for "short" and "int", unsigned for "ushort".
//
// The values are binary because an overview is a million numbers: as JSON text they would be
// several times larger and slower to write and to parse. The answer crosses a process boundary
// from a third-party library, so reading it checks every size and count before a value is used.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tesmar::formats {

// The integer types a variable may have; the others are refused by name.
enum class NetcdfType { Short, UShort, Int };

std::string_view netcdfTypeName(NetcdfType t);
int netcdfValueBytes(NetcdfType t);

// A variable is at most this long on either side, and an answer carries at most this many
// values of one variable (a display raster is 1025 x 1281).
inline constexpr long kMaxNetcdfSide = 1L << 20;
inline constexpr long kMaxNetcdfAnswerValues = 4L << 20;

// The values sent: rows first_row + k x row_step (k < rows), likewise for the columns.
struct NetcdfSampling {
    long firstRow = 0, rowStep = 1, rows = 0;
    long firstColumn = 0, columnStep = 1, columns = 0;
    long count() const { return rows * columns; }
    bool operator==(const NetcdfSampling&) const = default;
};

struct NetcdfVariable {
    std::string name;
    long rows = 0, columns = 0;  // its shape
    NetcdfType type = NetcdfType::Short;
    std::optional<std::int64_t> fill;  // its _FillValue, when it declares one
    // Over every value but the fill, when asked; absent when every value is the fill.
    bool extremesAsked = false;
    std::optional<std::int64_t> minimum, maximum;
    NetcdfSampling sampling;
    std::vector<std::int32_t> values;  // sampling.count() values, row after row

    bool isFill(std::int32_t v) const { return fill && *fill == v; }
    std::int32_t at(long k, long j) const {
        return values[static_cast<std::size_t>(k * sampling.columns + j)];
    }
};

// The helper's side: the JSON line of a variable (with its line end), then its values.
std::string netcdfAnswerHeader(const NetcdfVariable& v);
void appendNetcdfValue(std::string& out, NetcdfType t, std::int64_t value);

// The viewer's side: every variable of the answer, in order.
station::Result<std::vector<NetcdfVariable>> readNetcdfAnswer(std::string_view text);

}  // namespace tesmar::formats
