#pragma once
// A netCDF file described in a few bytes and written by the netCDF library itself: the format,
// then each variable's name, type, dimensions, _FillValue, storage and first values. The
// netcdf_checks target builds its files from such descriptions, so that the helper's checks
// meet every shape, type and fill while the libraries read only files they wrote; the seed
// corpus describes the Sentinel-3 writer's files in the same bytes (make_corpus.cpp).

#include <netcdf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace fuzzing::netcdf_layout {

// The names a variable may take: those the viewer asks for (OLCI Oa01 to Oa21, the
// geolocation, SLSTR S1 to S9), so a request finds them.
inline std::vector<std::string> variableNames() {
    std::vector<std::string> names;
    for (int b = 1; b <= 21; ++b) {
        std::string name = b < 10 ? "Oa0" : "Oa";
        name += std::to_string(b);
        name += "_radiance";
        names.push_back(name);
    }
    names.push_back("longitude");
    names.push_back("latitude");
    for (int b = 1; b <= 9; ++b) {
        std::string name = "S";
        name += std::to_string(b);
        name += b < 7 ? "_radiance_an" : "_BT_io";
        names.push_back(name);
    }
    return names;
}

// A dimension's length code: below 200 the length itself (0: unlimited), from 200 one of
// these, the sizes around the helper's limits and the chunk sizes.
inline constexpr std::array<std::size_t, 14> kLongSides{256,      511,
                                                        512,      513,
                                                        1000,     4096,
                                                        65535,    65536,
                                                        65537,    (1u << 20) - 1,
                                                        1u << 20, (1u << 20) + 1,
                                                        3u << 20, 1u << 24};
inline std::size_t sideOf(int code) {
    return code < 200 ? static_cast<std::size_t>(code)
                      : kLongSides[static_cast<std::size_t>(code - 200) % kLongSides.size()];
}

enum Format : int { kNetcdf4, kNetcdf4Classic, kClassic, kOffset64, kCdf5, kFormats };
// The _FillValue: none, one of the variable's type, one of another type, two values (the last
// two only the classic formats take).
enum Fill : int { kNoFill, kOwnType, kOtherType, kTwoValues };
enum Storage : int { kLibraryChoice, kContiguous, kChunked, kDeflated };

struct Variable {
    int name = 0;  // into variableNames()
    nc_type type = NC_SHORT;
    std::vector<int> sides;  // length codes (sideOf)
    int fill = kNoFill;
    std::int64_t fillValue = 0;
    int storage = kLibraryChoice;
    std::vector<int> chunks;           // one a dimension, for kChunked and kDeflated
    std::vector<std::int64_t> values;  // the first values, row after row of a corner
};

struct Layout {
    int format = kNetcdf4;
    std::vector<Variable> variables;
};

// The bytes of one value of an atomic type (0 for strings and others).
inline std::size_t valueBytes(nc_type t) {
    switch (t) {
        case NC_BYTE:
        case NC_CHAR:
        case NC_UBYTE:
            return 1;
        case NC_SHORT:
        case NC_USHORT:
            return 2;
        case NC_INT:
        case NC_UINT:
        case NC_FLOAT:
            return 4;
        case NC_DOUBLE:
        case NC_INT64:
        case NC_UINT64:
            return 8;
        default:
            return 0;
    }
}

// The corner of a variable its values fill: at most 4 along each dimension (2 records along
// an unlimited one).
inline std::vector<std::size_t> cornerOf(const Variable& v) {
    std::vector<std::size_t> count;
    for (const int code : v.sides)
        count.push_back(code == 0 ? 2 : std::min<std::size_t>(sideOf(code), 4));
    return count;
}
inline std::size_t cornerValues(const Variable& v) {
    std::size_t n = 1;
    for (const auto c : cornerOf(v)) n *= c;
    return n;
}

// The layout of the front of `in` (what is left over is not read).
inline Layout readLayout(Input& in) {
    Layout l;
    l.format = in.inRange<int>(0, kFormats - 1);
    const int count = in.inRange<int>(1, 3);
    for (int k = 0; k < count; ++k) {
        Variable v;
        v.name = in.inRange<int>(0, static_cast<int>(variableNames().size()) - 1);
        v.type = in.inRange<int>(NC_BYTE, NC_STRING);
        v.sides.resize(in.inRange<std::size_t>(0, 3));
        for (auto& s : v.sides) s = in.inRange<int>(0, 255);
        v.fill = in.inRange<int>(0, 3);
        v.fillValue = in.inRange<std::int64_t>(INT64_MIN, INT64_MAX);
        v.storage = in.inRange<int>(0, 3);
        v.chunks.resize(v.sides.size());
        for (auto& c : v.chunks) c = in.inRange<int>(0, 255);
        v.values.resize(cornerValues(v));
        for (auto& x : v.values) x = in.inRange<std::int64_t>(INT64_MIN, INT64_MAX);
        l.variables.push_back(std::move(v));
    }
    return l;
}

// The bytes readLayout reads back as `l`.
inline std::string layoutBytes(const Layout& l) {
    std::string out;
    auto byte = [&](int v) { out += static_cast<char>(v); };
    auto wide = [&](std::int64_t v) {
        // inRange over the whole of int64: eight bytes, big-endian, from INT64_MIN.
        const auto u = static_cast<std::uint64_t>(v) - static_cast<std::uint64_t>(INT64_MIN);
        for (int s = 56; s >= 0; s -= 8) out += static_cast<char>(u >> s & 0xFF);
    };
    byte(l.format);
    byte(static_cast<int>(l.variables.size()) - 1);
    for (const auto& v : l.variables) {
        byte(v.name);
        byte(v.type - NC_BYTE);
        byte(static_cast<int>(v.sides.size()));
        for (const int s : v.sides) byte(s);
        byte(v.fill);
        wide(v.fillValue);
        byte(v.storage);
        for (const int c : v.chunks) byte(c);
        for (const auto x : v.values) wide(x);
    }
    return out;
}

// A file being written: abandoned, unless it was closed whole (netCDF-4's close of a file the
// library could not finish leaves it open, and the next create of the same name fails).
struct Created {
    int id = -1;
    ~Created() {
        if (id >= 0) nc_abort(id);
    }
};

// The values of a variable (its unlimited dimensions empty).
inline long double valuesOf(const Variable& v) {
    long double n = 1;
    for (const int code : v.sides) n *= static_cast<long double>(sideOf(code));
    return n;
}

// Writes `l` to `file` with the netCDF library; false when the library refuses any part of
// it (a type the format lacks, two unlimited dimensions in a classic file, a file too large).
// Variables of more than 2^48 values are not asked of it: HDF5 fails to define them, and
// netCDF-C's abort after that leaves the file open.
inline bool writeLayout(const std::filesystem::path& file, const Layout& l) {
    for (const auto& v : l.variables)
        if (valuesOf(v) > 0x1p48L) return false;
    static constexpr int kModes[] = {NC_NETCDF4, NC_NETCDF4 | NC_CLASSIC_MODEL, 0, NC_64BIT_OFFSET,
                                     NC_CDF5};
    const bool hdf5 = l.format == kNetcdf4 || l.format == kNetcdf4Classic;
    Created nc;
    if (nc_create(file.c_str(), kModes[l.format] | NC_CLOBBER, &nc.id) != NC_NOERR) return false;
    int old = 0;
    nc_set_fill(nc.id, NC_NOFILL, &old);
    const auto names = variableNames();
    std::vector<int> ids;
    for (std::size_t k = 0; k < l.variables.size(); ++k) {
        const auto& v = l.variables[k];
        std::vector<int> dims;
        for (std::size_t d = 0; d < v.sides.size(); ++d) {
            int dim = 0;
            std::string name = "d";
            name += std::to_string(k);
            name += '_';
            name += std::to_string(d);
            const auto side = v.sides[d] == 0 ? NC_UNLIMITED : sideOf(v.sides[d]);
            if (nc_def_dim(nc.id, name.c_str(), side, &dim) != NC_NOERR) return false;
            dims.push_back(dim);
        }
        int id = 0;
        if (nc_def_var(nc.id, names[static_cast<std::size_t>(v.name)].c_str(), v.type,
                       static_cast<int>(dims.size()), dims.data(), &id) != NC_NOERR)
            return false;
        ids.push_back(id);
        const auto bytes = valueBytes(v.type);
        if (v.fill != kNoFill && bytes > 0) {
            const nc_type type =
                v.fill == kOtherType ? (v.type == NC_INT ? NC_SHORT : NC_INT) : v.type;
            const std::int64_t two[2] = {v.fillValue, v.fillValue ^ 1};
            // The fill's bytes in the host's order, as wide as its type.
            std::array<unsigned char, 16> raw{};
            const auto size = valueBytes(type);
            for (int n = 0; n < 2; ++n)
                for (std::size_t b = 0; b < size; ++b)
                    raw[static_cast<std::size_t>(n) * size + b] =
                        static_cast<unsigned char>(two[n] >> (8 * b));
            if (nc_put_att(nc.id, id, "_FillValue", type, v.fill == kTwoValues ? 2 : 1,
                           raw.data()) != NC_NOERR)
                return false;
        }
        // Contiguous only up to 4 GiB: HDF5 sizes contiguous storage whole, and netCDF-C's
        // abort after it failed leaves the file open.
        if (hdf5 && v.storage == kContiguous &&
            valuesOf(v) * static_cast<long double>(bytes) <= 0x1p32L &&
            nc_def_var_chunking(nc.id, id, NC_CONTIGUOUS, nullptr) != NC_NOERR)
            return false;
        if (hdf5 && (v.storage == kChunked || v.storage == kDeflated) && !v.sides.empty()) {
            // At most a million values a chunk, so writing one stays small.
            std::vector<std::size_t> chunk;
            std::size_t values = 1;
            for (std::size_t d = 0; d < v.sides.size(); ++d) {
                const std::size_t side =
                    v.sides[d] == 0 ? 16 : std::min<std::size_t>(sideOf(v.sides[d]), 1024);
                chunk.push_back(std::min<std::size_t>(
                    1 + static_cast<std::size_t>(v.chunks[d]) % side, (1u << 20) / values));
                values *= chunk.back();
            }
            if (nc_def_var_chunking(nc.id, id, NC_CHUNKED, chunk.data()) != NC_NOERR) return false;
            if (v.storage == kDeflated && nc_def_var_deflate(nc.id, id, 1, 1, 1) != NC_NOERR)
                return false;
        }
    }
    if (nc_enddef(nc.id) != NC_NOERR) return false;
    for (std::size_t k = 0; k < l.variables.size(); ++k) {
        const auto& v = l.variables[k];
        const auto bytes = valueBytes(v.type);
        if (bytes == 0 || v.values.empty()) continue;
        std::vector<unsigned char> raw(v.values.size() * bytes);
        for (std::size_t i = 0; i < v.values.size(); ++i)
            for (std::size_t b = 0; b < bytes; ++b)
                raw[i * bytes + b] = static_cast<unsigned char>(v.values[i] >> (8 * b));
        const std::vector<std::size_t> start(v.sides.size(), 0);
        const auto count = cornerOf(v);
        if (nc_put_vara(nc.id, ids[k], start.data(), count.data(), raw.data()) != NC_NOERR)
            return false;
    }
    if (nc_close(nc.id) != NC_NOERR) return false;
    nc.id = -1;
    return true;
}

}  // namespace fuzzing::netcdf_layout
