// The decode helper's netCDF subcommand on the files the netCDF library opens: the checks of a
// Sentinel-3 variable's dimensions, type and _FillValue, and of the values asked of it. The
// requests are the viewer's: first the facts of a band (or of OLCI's geolocation), by the names
// the viewer asks for, then the values of a few rows. Whatever the file, an answer is a refusal
// in one line, or the variables asked, each of the shape it states, sampled as asked, with
// extremes that hold every value sent and facts that do not change between the two requests;
// and no file is left open.
//
// The input: a byte choosing the variables and the request, a byte for the first row, a byte
// choosing the file's source, then either
//   - the bytes of a classic netCDF file (they must start "CDF": see below), or
//   - a file described as netcdf_layout.h reads it (any format, netCDF-4 too), which the netCDF
//     library writes before the helper's code reads it.
// The libraries run here in the fuzzing process, where the helper gives them a process of their
// own and a time limit: HDF5 1.10 loops for ever or loses memory and descriptors on some broken
// netCDF-4 files, which the helper's process boundary contains (tests/viewer/
// decode_helper_fire_test.cpp feeds it such files) but no in-process run can. So the bytes
// given as they are reach only the classic reader, and netCDF-4 files come from the library.
// The library keeps memory from every file it opens, so libFuzzer's leak check after every
// input would scan the heap every time, at thirty times the input's cost: leaks are looked for
// once, at exit, as ASAN_OPTIONS=detect_leaks=1 asks.

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/netcdf_layout.h"
#include "viewer/formats/decode/netcdf_decode.h"
#include "viewer/formats/netcdf_answer.h"
#include "viewer/formats/netcdf_reader.h"
#include "viewer/missions/sentinel3_product.h"

using fuzzing::require;
namespace formats = tesmar::formats;
namespace missions = tesmar::missions;

namespace {

// A values request reads at most this many rows of the file, and asks extremes only of a
// variable this small, so one input stays quick.
constexpr long kRowsRead = 3;
constexpr long kMostColumns = 512;
constexpr long kExtremesValues = 1L << 18;
constexpr long kEveryColumns = 1L << 16;

// The names the viewer asks of one file: an OLCI band (1 to 21), the geolocation (either way
// round) or an SLSTR band (1 to 9).
std::vector<std::string> namesOf(int choice) {
    const std::filesystem::path dir = "S3A_OL_1_EFR____20261213T101500.SEN3";
    if (choice < 21)
        return {missions::sentinel3Band(dir, missions::Sentinel3Kind::Olci, choice + 1)->variable};
    const auto lon = missions::olciLongitude(dir).variable,
               lat = missions::olciLatitude(dir).variable;
    if (choice == 21) return {lon, lat};
    if (choice == 22) return {lat, lon};
    return {missions::sentinel3Band(dir, missions::Sentinel3Kind::Slstr, choice - 22)->variable};
}

// The sampling a request asks of a variable of this shape (as the viewer expects it back).
formats::NetcdfSampling expected(const formats::NetcdfRequest& r, long rows, long columns) {
    formats::NetcdfSampling s;
    if (r.every) {
        s.rowStep = (*r.every)[0];
        s.columnStep = (*r.every)[1];
        s.rows = (rows - 1) / s.rowStep + 1;
        s.columns = (columns - 1) / s.columnStep + 1;
    } else if (r.block) {
        s = {r.block->firstRow, 1, r.block->rows, r.block->firstColumn, 1, r.block->columns};
    }
    return s;
}

bool inType(formats::NetcdfType t, std::int64_t v) {
    switch (t) {
        case formats::NetcdfType::Short:
            return v >= -32768 && v <= 32767;
        case formats::NetcdfType::UShort:
            return v >= 0 && v <= 65535;
        case formats::NetcdfType::Int:
            return v >= INT32_MIN && v <= INT32_MAX;
    }
    return false;
}

// The descriptors open in this process.
int openFiles() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

// Runs the helper's subcommand on the file; the variables it answered, or nothing when it
// refused. Either way the answer keeps to the helper's contract.
std::optional<std::vector<formats::NetcdfVariable>> ask(const std::filesystem::path& file,
                                                        const formats::NetcdfRequest& request) {
    std::vector<std::string> args{file.string()};
    const auto rest = formats::netcdfArguments(request);
    args.insert(args.end(), rest.begin(), rest.end());
    std::ostringstream out, err;
    const int files = openFiles();
    const int status = decodeNetcdf(args, out, err);
    require(openFiles() == files, "a file left open");
    const auto why = err.str();
    require(status == 0 || status == 1, "the viewer's request taken as a bad command line", why);
    if (status == 1) {
        require(why.rfind("tesmar-decode: ", 0) == 0 && why.size() > 16 &&
                    why.find('\n') == why.size() - 1,
                "a refusal that is not one line", why);
        return std::nullopt;
    }
    require(why.empty(), "an answer with a message", why);
    const auto read = formats::readNetcdfAnswer(out.str());
    require(read.ok(), "an answer the viewer cannot read", read.ok() ? "" : read.error());
    require(read->size() == request.variables.size(), "an answer without every variable asked");
    for (std::size_t k = 0; k < read->size(); ++k) {
        const auto& v = (*read)[k];
        require(v.name == request.variables[k], "the variables answered in another order", v.name);
        require(v.extremesAsked == request.extremes, "extremes not asked sent, or asked not sent");
        require(v.sampling == expected(request, v.rows, v.columns), "values not sampled as asked",
                v.name);
        require(v.values.size() == static_cast<std::size_t>(v.sampling.count()),
                "values that do not fill the sampling");
        require(!v.fill || inType(v.type, *v.fill), "a fill outside its type");
        if (v.minimum) {
            require(inType(v.type, *v.minimum) && inType(v.type, *v.maximum),
                    "extremes outside the type");
            require(!v.isFill(static_cast<std::int32_t>(*v.minimum)) &&
                        !v.isFill(static_cast<std::int32_t>(*v.maximum)),
                    "the fill taken as an extreme");
        }
        for (const auto value : v.values) {
            require(inType(v.type, value), "a value outside its type");
            if (!request.extremes || v.isFill(value)) continue;
            require(v.minimum && *v.minimum <= value && value <= *v.maximum,
                    "a value outside the extremes sent with it");
        }
    }
    return *read;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // libFuzzer reads its flags after this: one put first is overridden by any given.
    static std::vector<char*> args;
    static char noLeakCheckPerInput[] = "-detect_leaks=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, noLeakCheckPerInput);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    const auto choice = in.inRange<int>(0, 255);
    const auto firstRow = in.inRange<long>(0, 255);
    const auto file = fuzzing::scratch() / "input.nc";
    if (in.flag()) {
        if (!fuzzing::netcdf_layout::writeLayout(file, fuzzing::netcdf_layout::readLayout(in)))
            return 0;
    } else {
        const auto bytes = in.rest();
        if (bytes.rfind("CDF", 0) != 0) return 0;
        fuzzing::writeFile(file.filename().string(), bytes);
    }

    // As the viewer frames a product: the facts of the variables, no values.
    formats::NetcdfRequest facts;
    facts.variables = namesOf(choice % 32);
    const auto framed = ask(file, facts);
    if (!framed || (choice & 0x80)) return 0;

    // Then the values of a few rows of each: a block, or every few rows (the overview's way),
    // with the extremes when the variables are small.
    // (A block lies inside the smallest variable; the steps and the extremes are bounded by the
    // largest.)
    long rows = formats::kMaxNetcdfSide, columns = formats::kMaxNetcdfSide, mostRows = 1,
         mostColumns = 1, mostValues = 1;
    for (const auto& v : *framed) {
        rows = std::min(rows, v.rows), columns = std::min(columns, v.columns);
        mostRows = std::max(mostRows, v.rows), mostColumns = std::max(mostColumns, v.columns);
        mostValues = std::max(mostValues, v.rows * v.columns);
    }
    formats::NetcdfRequest values = facts;
    values.extremes = (choice & 0x20) && mostValues <= kExtremesValues;
    if ((choice & 0x40) && mostColumns <= kEveryColumns) {
        values.every = std::array<long, 2>{std::max(1L, (mostRows + kRowsRead - 1) / kRowsRead),
                                           (mostColumns - 1) / kMostColumns + 1};
    } else {
        formats::NetcdfBlock b;
        b.firstRow = firstRow % rows;
        b.rows = std::min(kRowsRead, rows - b.firstRow);
        b.columns = std::min(kMostColumns, columns);
        values.block = b;
    }
    const auto read = ask(file, values);
    if (!read) return 0;
    for (std::size_t k = 0; k < read->size(); ++k) {
        const auto &before = (*framed)[k], &now = (*read)[k];
        require(before.rows == now.rows && before.columns == now.columns &&
                    before.type == now.type && before.fill == now.fill,
                "the facts of a variable changed between two requests", now.name);
    }
    return 0;
}
