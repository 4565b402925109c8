// tesmar-decode netcdf FILE VARIABLE... [--every R C | --block ROW COLUMN ROWS COLUMNS]
//                                       [--extremes]
// Opens a netCDF file (classic or netCDF-4) with the netCDF C library and answers, for each
// variable named, its facts and the values asked, in the form viewer/formats/netcdf_answer.h
// describes: a line of JSON, then the values in binary, little-endian, in the variable's own
// width (2 bytes for short and ushort, 4 for int).
//   --every R C   rows 0, R, 2R, ... and, in each, columns 0, C, 2C, ...
//   --block ...   the block of ROWS x COLUMNS values from (ROW, COLUMN), inside the variable
//   --extremes    the minimum and maximum of every value that is not the _FillValue
// Each variable must be 2-D and of type short, ushort or int; any other is refused by name. A
// classic file's header is walked first (classic_header.h): one that states more than the file
// holds is refused before the library allocates by it.
// Only the rows needed are read, one hyperslab at a time, and the chunk cache holds one row of
// the variable's chunks: a band of 4091 x 4865 values is never in memory whole.
// Exit 0 with the answer; 1 with one line on stderr when the file or a variable is refused;
// 2 for a bad command line.

#include "viewer/formats/decode/netcdf_decode.h"

#include <netcdf.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "viewer/formats/decode/classic_header.h"
#include "viewer/formats/netcdf_answer.h"

namespace {

using namespace tesmar::formats;

struct Refused {
    std::string why;
};

// Closes the file when it goes out of scope.
class NetcdfFile {
  public:
    explicit NetcdfFile(const std::string& path) {
        const int status = nc_open(path.c_str(), NC_NOWRITE, &id_);
        if (status != NC_NOERR) {
            id_ = -1;
            throw Refused{std::string("the netCDF library cannot open it (") + nc_strerror(status) +
                          ")"};
        }
    }
    NetcdfFile(const NetcdfFile&) = delete;
    NetcdfFile& operator=(const NetcdfFile&) = delete;
    ~NetcdfFile() {
        if (id_ >= 0) nc_close(id_);
    }
    int id() const { return id_; }

  private:
    int id_ = -1;
};

// A classic header is walked before the library allocates by what it states.
void refuseLyingClassicHeader(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) return;  // the library says why
    if (const auto why = classicHeaderRefusal(in, size)) throw Refused{*why};
}

void check(int status, const std::string& what) {
    if (status != NC_NOERR) throw Refused{what + " (" + nc_strerror(status) + ")"};
}

std::string typeName(nc_type t) {
    switch (t) {
        case NC_BYTE:
            return "byte";
        case NC_CHAR:
            return "char";
        case NC_SHORT:
            return "short";
        case NC_INT:
            return "int";
        case NC_FLOAT:
            return "float";
        case NC_DOUBLE:
            return "double";
        case NC_UBYTE:
            return "ubyte";
        case NC_USHORT:
            return "ushort";
        case NC_UINT:
            return "uint";
        case NC_INT64:
            return "int64";
        case NC_UINT64:
            return "uint64";
        case NC_STRING:
            return "string";
        default:
            return "a user-defined type";
    }
}

struct Request {
    std::vector<long> every, block;
    bool extremes = false;
};

struct Variable {
    int id = -1;
    NetcdfVariable facts;
    std::size_t chunkRows = 0;  // 0: not chunked
};

std::string shapeText(std::size_t rows, std::size_t columns) {
    return std::to_string(rows) + " x " + std::to_string(columns);
}

template <class T>
std::optional<std::int64_t> fillOf(int file, int var, const std::string& name, nc_type type) {
    nc_type attType = NC_NAT;
    std::size_t length = 0;
    if (nc_inq_att(file, var, "_FillValue", &attType, &length) != NC_NOERR) return std::nullopt;
    if (attType != type || length != 1)
        throw Refused{"the _FillValue of " + name + " is not one value of its type"};
    T value{};
    int status = NC_NOERR;
    if constexpr (std::is_same_v<T, short>)
        status = nc_get_att_short(file, var, "_FillValue", &value);
    else if constexpr (std::is_same_v<T, unsigned short>)
        status = nc_get_att_ushort(file, var, "_FillValue", &value);
    else
        status = nc_get_att_int(file, var, "_FillValue", &value);
    check(status, "the _FillValue of " + name + " cannot be read");
    return value;
}

// The chunk cache of a chunked variable holds one row of its chunks, so reading its rows in
// order inflates each chunk once; contiguous variables need none.
void setChunkCache(int file, Variable& v) {
    int storage = 0;
    std::size_t chunk[2] = {0, 0};
    if (nc_inq_var_chunking(file, v.id, &storage, chunk) != NC_NOERR || storage != NC_CHUNKED ||
        chunk[0] == 0 || chunk[1] == 0)
        return;
    v.chunkRows = chunk[0];
    const auto columns = static_cast<std::size_t>(v.facts.columns);
    const std::size_t across = (columns + chunk[1] - 1) / chunk[1];
    const std::size_t rowBytes =
        across * chunk[0] * chunk[1] * static_cast<std::size_t>(netcdfValueBytes(v.facts.type));
    constexpr std::size_t kLeast = 1u << 20, kMost = 256u << 20;
    const std::size_t bytes = std::clamp(rowBytes + rowBytes / 8, kLeast, kMost);
    // Enough slots that one row's chunks never share one (the library hashes chunk numbers).
    nc_set_var_chunk_cache(file, v.id, bytes, std::max<std::size_t>(521, 2 * across + 1), 0.75f);
}

Variable inspect(int file, const std::string& name) {
    Variable v;
    v.facts.name = name;
    if (nc_inq_varid(file, name.c_str(), &v.id) != NC_NOERR)
        throw Refused{"has no variable " + name};
    int dims = 0;
    check(nc_inq_varndims(file, v.id, &dims), "the dimensions of " + name + " cannot be read");
    if (dims != 2) throw Refused{name + " has " + std::to_string(dims) + " dimension(s), not 2"};
    int ids[2] = {0, 0};
    check(nc_inq_vardimid(file, v.id, ids), "the dimensions of " + name + " cannot be read");
    std::size_t length[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
        check(nc_inq_dimlen(file, ids[k], &length[k]),
              "the dimensions of " + name + " cannot be read");
    if (length[0] < 1 || length[1] < 1 || length[0] > static_cast<std::size_t>(kMaxNetcdfSide) ||
        length[1] > static_cast<std::size_t>(kMaxNetcdfSide))
        throw Refused{name + " is " + shapeText(length[0], length[1]) + ": empty or too large"};
    v.facts.rows = static_cast<long>(length[0]);
    v.facts.columns = static_cast<long>(length[1]);
    nc_type type = NC_NAT;
    check(nc_inq_vartype(file, v.id, &type), "the type of " + name + " cannot be read");
    switch (type) {
        case NC_SHORT:
            v.facts.type = NetcdfType::Short;
            v.facts.fill = fillOf<short>(file, v.id, name, type);
            break;
        case NC_USHORT:
            v.facts.type = NetcdfType::UShort;
            v.facts.fill = fillOf<unsigned short>(file, v.id, name, type);
            break;
        case NC_INT:
            v.facts.type = NetcdfType::Int;
            v.facts.fill = fillOf<int>(file, v.id, name, type);
            break;
        default:
            throw Refused{name + " is of type " + typeName(type) + ", not short, ushort or int"};
    }
    setChunkCache(file, v);
    return v;
}

// What a value the file never wrote reads as: its _FillValue, else the library's default fill
// for the type, as netCDF means unwritten values to read.
template <class T>
T unwritten(const Variable& v) {
    if (v.facts.fill) return static_cast<T>(*v.facts.fill);
    if constexpr (std::is_same_v<T, short>)
        return NC_FILL_SHORT;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return NC_FILL_USHORT;
    else
        return NC_FILL_INT;
}

// One hyperslab of rows x columns values from (row, column). The values start as the fill: in a
// netCDF-4 file written without filling, the library leaves the values of chunks never written
// as the buffer held them, which would make them depend on what was read before.
template <class T>
void readBlock(int file, const Variable& v, std::size_t row, std::size_t column, std::size_t rows,
               std::size_t columns, std::vector<T>& into) {
    into.assign(rows * columns, unwritten<T>(v));
    const std::size_t start[2] = {row, column}, count[2] = {rows, columns};
    int status = NC_NOERR;
    if constexpr (std::is_same_v<T, short>)
        status = nc_get_vara_short(file, v.id, start, count, into.data());
    else if constexpr (std::is_same_v<T, unsigned short>)
        status = nc_get_vara_ushort(file, v.id, start, count, into.data());
    else
        status = nc_get_vara_int(file, v.id, start, count, into.data());
    check(status, "rows " + std::to_string(row) + " to " + std::to_string(row + rows - 1) + " of " +
                      v.facts.name + " cannot be read");
}

// The sampling the request asks of a variable of this shape.
NetcdfSampling samplingOf(const Request& r, const NetcdfVariable& f) {
    NetcdfSampling s;
    if (r.every.size() == 2) {
        s.rowStep = r.every[0];
        s.columnStep = r.every[1];
        s.rows = (f.rows - 1) / s.rowStep + 1;
        s.columns = (f.columns - 1) / s.columnStep + 1;
    } else if (r.block.size() == 4) {
        s.firstRow = r.block[0];
        s.firstColumn = r.block[1];
        s.rows = r.block[2];
        s.columns = r.block[3];
        if (s.firstRow + s.rows > f.rows || s.firstColumn + s.columns > f.columns)
            throw Refused{
                "the block asked lies outside " + f.name + " (" +
                shapeText(static_cast<std::size_t>(f.rows), static_cast<std::size_t>(f.columns)) +
                ")"};
    }
    if (s.count() > kMaxNetcdfAnswerValues)
        throw Refused{"more values of " + f.name + " are asked than an answer holds"};
    return s;
}

// Rows read together for the extremes: the chunks' rows when that block stays small.
std::size_t blockRows(const Variable& v) {
    constexpr std::size_t kBlockBytes = 8u << 20;
    const auto rowBytes = static_cast<std::size_t>(v.facts.columns) *
                          static_cast<std::size_t>(netcdfValueBytes(v.facts.type));
    const std::size_t most = std::max<std::size_t>(1, kBlockBytes / rowBytes);
    return std::clamp<std::size_t>(v.chunkRows ? v.chunkRows : 64, 1, most);
}

template <class T>
std::string answer(int file, Variable& v, const Request& r) {
    auto& f = v.facts;
    f.sampling = samplingOf(r, f);
    f.extremesAsked = r.extremes;
    const auto& s = f.sampling;
    const auto columns = static_cast<std::size_t>(f.columns);
    std::string values;
    values.reserve(static_cast<std::size_t>(s.count() * netcdfValueBytes(f.type)));
    const auto takeRow = [&](const T* row) {
        for (long j = 0; j < s.columns; ++j)
            appendNetcdfValue(values, f.type, row[s.firstColumn + j * s.columnStep]);
    };
    std::vector<T> buffer;
    if (r.extremes) {
        // Every value, in blocks of rows; the sampled rows are taken on the way.
        std::int64_t low = std::numeric_limits<std::int64_t>::max();
        std::int64_t high = std::numeric_limits<std::int64_t>::min();
        const std::size_t step = blockRows(v);
        for (std::size_t row = 0; row < static_cast<std::size_t>(f.rows); row += step) {
            const std::size_t n = std::min(step, static_cast<std::size_t>(f.rows) - row);
            readBlock(file, v, row, 0, n, columns, buffer);
            for (const T value : buffer) {
                if (f.fill && *f.fill == value) continue;
                low = std::min<std::int64_t>(low, value);
                high = std::max<std::int64_t>(high, value);
            }
            if (r.every.size() == 2)
                for (std::size_t k = 0; k < n; ++k)
                    if ((row + k) % static_cast<std::size_t>(s.rowStep) == 0)
                        takeRow(&buffer[k * columns]);
        }
        if (low <= high) f.minimum = low, f.maximum = high;
    } else if (r.every.size() == 2) {
        for (long k = 0; k < s.rows; ++k) {
            readBlock(file, v, static_cast<std::size_t>(k * s.rowStep), 0, 1, columns, buffer);
            takeRow(buffer.data());
        }
    }
    if (r.block.size() == 4 && s.count() > 0) {
        readBlock(file, v, static_cast<std::size_t>(s.firstRow),
                  static_cast<std::size_t>(s.firstColumn), static_cast<std::size_t>(s.rows),
                  static_cast<std::size_t>(s.columns), buffer);
        for (const T value : buffer) appendNetcdfValue(values, f.type, value);
    }
    return netcdfAnswerHeader(f) + values;
}

}  // namespace

int decodeNetcdf(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    CLI::App app{"Reads 2-D integer variables of a netCDF file for the viewer"};
    std::string file;
    std::vector<std::string> variables;
    Request request;
    app.add_option("file", file)->required();
    app.add_option("variables", variables)->required()->expected(1, 64);
    auto* every = app.add_option("--every", request.every, "row and column steps")
                      ->expected(2)
                      ->check(CLI::Range(1L, kMaxNetcdfSide));
    app.add_option("--block", request.block, "first row, first column, rows, columns")
        ->expected(4)
        ->check(CLI::Range(0L, kMaxNetcdfSide))
        ->excludes(every);
    app.add_flag("--extremes", request.extremes, "the minimum and maximum of every value");
    try {
        // CLI11 takes the arguments last first.
        std::reverse(args.begin(), args.end());
        app.parse(args);
        if (request.block.size() == 4 && (request.block[2] < 1 || request.block[3] < 1))
            throw CLI::ValidationError("--block", "the block holds no value");
    } catch (const CLI::ParseError& e) {
        err << "tesmar-decode: " << e.what() << '\n';
        return 2;
    }
    // Small by default: only the variables read get a cache of their own size.
    nc_set_chunk_cache(1u << 20, 521, 0.75f);
    try {
        refuseLyingClassicHeader(file);
        NetcdfFile nc(file);
        std::vector<Variable> found;
        for (const auto& name : variables) found.push_back(inspect(nc.id(), name));
        for (auto& v : found) {
            std::string text;
            switch (v.facts.type) {
                case NetcdfType::Short:
                    text = answer<short>(nc.id(), v, request);
                    break;
                case NetcdfType::UShort:
                    text = answer<unsigned short>(nc.id(), v, request);
                    break;
                case NetcdfType::Int:
                    text = answer<int>(nc.id(), v, request);
                    break;
            }
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        return out.flush() ? 0 : 1;
    } catch (const Refused& r) {
        err << "tesmar-decode: " << r.why << '\n';
        return 1;
    }
}

int decodeNetcdfMain(int argc, char** argv) {
    return decodeNetcdf(std::vector<std::string>(argv + std::min(argc, 2), argv + argc), std::cout,
                        std::cerr);
}
