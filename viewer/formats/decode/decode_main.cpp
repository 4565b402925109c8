// tesmar-decode: decodes one GRIB message with ecCodes and answers in one line of JSON. It runs
// as a process of its own, so a decoder that crashes or hangs on a hostile file takes only this
// process down; the viewer and the product service go on with a message.
//
//   tesmar-decode FILE OFFSET LENGTH [--values] [--fires] [--at LON LAT]...
//   tesmar-decode saf FILE       (SAF HDF5 products: saf_decode.cpp)
//   tesmar-decode netcdf FILE VARIABLE... (integer variables of netCDF files: netcdf_decode.cpp)
//
// Exit 0 with the answer on stdout; 1 with one line on stderr when the message is refused.

#include <eccodes.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "viewer/formats/decode/netcdf_decode.h"
#include "viewer/formats/decode/saf_decode.h"
#include "viewer/formats/degree_nodes.h"
#include "viewer/formats/grib_answer.h"
#include "viewer/formats/grib_walk.h"

namespace {

using namespace tesmar::formats;

// main writes the reason on stderr and exits 1.
struct Refused {
    std::string why;
};

// The handle is freed on every way out of main, including thrown refusals.
struct HandleDeleter {
    void operator()(codes_handle* h) const { codes_handle_delete(h); }
};
using Handle = std::unique_ptr<codes_handle, HandleDeleter>;

// A key the message lacks, or any failing call, gives `otherwise` rather than an error, so factsOf
// reads every key without checks.
long getLong(codes_handle* h, const char* key, long otherwise = 0) {
    long v = otherwise;
    return codes_get_long(h, key, &v) == CODES_SUCCESS ? v : otherwise;
}

double getDouble(codes_handle* h, const char* key, double otherwise = 0) {
    double v = otherwise;
    return codes_get_double(h, key, &v) == CODES_SUCCESS ? v : otherwise;
}

// Any call that does not succeed gives the empty string; the zeroed buffer ends the text.
std::string getString(codes_handle* h, const char* key) {
    char buffer[128] = {};
    std::size_t len = sizeof buffer;
    return codes_get_string(h, key, buffer, &len) == CODES_SUCCESS ? std::string(buffer) : std::string();
}

// Turns an ecCodes error code into a refusal naming the key, followed by ecCodes' own message.
void check(int err, const char* what) {
    if (err != CODES_SUCCESS) throw Refused{std::string(what) + ": " + codes_get_error_message(err)};
}

// The command line holds length to 16..2^40, and the whole buffer is allocated before reading. An
// offset past the end reads nothing, so gcount falls short and the message is refused.
std::vector<std::uint8_t> readMessage(const std::string& file, long long offset, long long length) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Refused{"cannot be read"};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(bytes.data()), length);
    if (in.gcount() != length) throw Refused{"the message is cut short"};
    return bytes;
}

GribMessage factsOf(codes_handle* h) {
    GribMessage m;
    m.totalLength = getLong(h, "totalLength");
    m.editionNumber = getLong(h, "editionNumber");
    // Edition 1 names the parameter indicatorOfParameter; edition 2 names it parameterNumber.
    m.parameter = static_cast<int>(getLong(h, m.editionNumber == 1 ? "indicatorOfParameter" : "parameterNumber"));
    m.shortName = getString(h, "shortName");
    m.gridType = getString(h, "gridType");
    // Ni and Nj fall back to Nx and Ny, the names space-view grids carry, and to 0 when neither
    // can be read.
    m.Ni = getLong(h, "Ni", getLong(h, "Nx"));
    m.Nj = getLong(h, "Nj", getLong(h, "Ny"));
    m.latitudeOfFirstGridPointInDegrees = getDouble(h, "latitudeOfFirstGridPointInDegrees");
    m.longitudeOfFirstGridPointInDegrees = getDouble(h, "longitudeOfFirstGridPointInDegrees");
    m.latitudeOfLastGridPointInDegrees = getDouble(h, "latitudeOfLastGridPointInDegrees");
    m.longitudeOfLastGridPointInDegrees = getDouble(h, "longitudeOfLastGridPointInDegrees");
    m.iDirectionIncrementInDegrees = getDouble(h, "iDirectionIncrementInDegrees");
    m.jDirectionIncrementInDegrees = getDouble(h, "jDirectionIncrementInDegrees");
    m.iScansNegatively = getLong(h, "iScansNegatively");
    m.jScansPositively = getLong(h, "jScansPositively");
    m.bitmapPresent = getLong(h, "bitmapPresent") != 0;
    m.numberOfValues = getLong(h, "numberOfValues");
    m.numberOfMissing = getLong(h, "numberOfMissing");
    m.dataDate = getLong(h, "dataDate");
    m.dataTime = getLong(h, "dataTime");
    return m;
}

// Values with the bitmap's holes as our missing mark.
void markMissing(codes_handle* h, const GribMessage& m, std::vector<double>& values) {
    // Without a bitmap no value is a hole. ecCodes fills the bitmap's holes with missingValue, and
    // 9999 is used when that key cannot be read.
    if (!m.bitmapPresent) return;
    const double missing = getDouble(h, "missingValue", 9999);
    for (double& v : values)
        if (v == missing) v = kMissing;
}

DecodedMessage decodeLatLon(codes_handle* h, GribMessage facts, bool allValues, const std::vector<double>& at) {
    DecodedMessage d;
    // Zero or negative counts or increments are refused before anything is sized by them.
    if (facts.Ni <= 0 || facts.Nj <= 0 || facts.iDirectionIncrementInDegrees <= 0 || facts.jDirectionIncrementInDegrees <= 0)
        throw Refused{"the grid has no points or no increment along one axis"};
    ScannedGrid grid;
    grid.Ni = facts.Ni;
    grid.Nj = facts.Nj;
    grid.jConsecutive = getLong(h, "jPointsAreConsecutive") != 0;
    if (getLong(h, "alternativeRowScanning") != 0) throw Refused{"rows scanned in alternating directions are not drawn"};
    std::size_t n = 0;
    check(codes_get_size(h, "values", &n), "values");
    // The product Ni x Nj must equal the count of values, so lats, lons and values all index the
    // same points.
    if (n != static_cast<std::size_t>(facts.Ni * facts.Nj)) throw Refused{"the values do not fill Ni x Nj"};
    grid.lats.resize(n);
    grid.lons.resize(n);
    grid.values.resize(n);
    // Gives each point its latitude, longitude and value, in the message's own order.
    check(codes_grib_get_data(h, grid.lats.data(), grid.lons.data(), grid.values.data()), "grid");
    markMissing(h, facts, grid.values);
    auto field = degreeField(grid);
    if (!field) throw Refused{field.error()};
    d.field = std::move(*field);
    if (allValues) {
        d.values.reserve(n);
        for (std::size_t k = 0; k < n; ++k) d.values.push_back({grid.lats[k], grid.lons[k], grid.values[k]});
    }
    // The --at numbers are read as LON LAT pairs; a trailing odd number is ignored.
    for (std::size_t k = 0; k + 1 < at.size(); k += 2) {
        NearestPoint p;
        p.lon = at[k];
        p.lat = at[k + 1];
        double lat = 0, lon = 0, value = 0, distance = 0;
        int index = 0;
        // The value comes from grid.values, after markMissing, so a nearest point in a bitmap hole
        // reads kMissing. A failed search, or an index outside the values, leaves nearest empty.
        if (codes_grib_nearest_find_multiple(h, 0, &p.lat, &p.lon, 1, &lat, &lon, &value, &distance, &index) ==
                CODES_SUCCESS &&
            index >= 0 && static_cast<std::size_t>(index) < n)
            p.nearest = GridValue{lat, lon, grid.values[static_cast<std::size_t>(index)]};
        d.points.push_back(p);
    }
    // facts was taken by value, so it is moved in only after its last use.
    d.facts = std::move(facts);
    return d;
}

DecodedMessage decodeSpaceView(codes_handle* h, GribMessage facts, bool fires) {
    DecodedMessage d;
    // Only with --fires are the values read; otherwise the answer holds the facts alone.
    if (fires) {
        std::size_t n = 0;
        check(codes_get_size(h, "values", &n), "values");
        if (n != static_cast<std::size_t>(facts.Ni * facts.Nj)) throw Refused{"the values do not fill Nx x Ny"};
        std::vector<double> values(n);
        check(codes_get_double_array(h, "values", values.data(), &n), "values");
        markMissing(h, facts, values);
        for (std::size_t k = 0; k < n; ++k) {
            const double v = values[k];
            // Only values of exactly 1 or 2 become fire points.
            if (v != 1.0 && v != 2.0) continue;
            // Values run along i first: with Ni 3712, k 7425 gives i 1 and j 2.
            const long i = static_cast<long>(k % static_cast<std::size_t>(facts.Ni));
            const long j = static_cast<long>(k / static_cast<std::size_t>(facts.Ni));
            d.fires.push_back(fireAt(i, j, static_cast<int>(v), facts.Ni, facts.Nj, facts.iScansNegatively != 0,
                                     facts.jScansPositively != 0));
        }
    }
    d.facts = std::move(facts);
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    // The saf and netcdf subcommands are dispatched before CLI parses, since they take other
    // arguments.
    if (argc >= 2 && std::string(argv[1]) == "saf") return decodeSafMain(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "netcdf") return decodeNetcdfMain(argc, argv);
    CLI::App app{"Decodes one GRIB message for the viewer"};
    std::string file;
    long long offset = 0, length = 0;
    bool values = false, fires = false;
    std::vector<double> at;
    app.add_option("file", file)->required();
    app.add_option("offset", offset)->required()->check(CLI::NonNegativeNumber);
    app.add_option("length", length)->required()->check(CLI::Range(16LL, 1LL << 40));
    app.add_flag("--values", values, "every grid point with its value");
    app.add_flag("--fires", fires, "the points of a space-view grid that hold 1 or 2");
    // Takes 2 to 2000 numbers, that is 1 to 1000 places.
    app.add_option("--at", at, "LON LAT of a place whose nearest grid point is wanted")->expected(2, 2000);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::cerr << "tesmar-decode: " << e.what() << '\n';
        // Exit 2 marks a bad command line, apart from exit 1 for a refused message.
        return 2;
    }
    try {
        auto bytes = readMessage(file, offset, length);
        const auto walk = walkGrib(bytes);
        // The walk must find one message beginning at the offset and ending exactly at its length,
        // so a range that cuts into or spans messages is refused before ecCodes sees it.
        if (walk.messages.empty() || walk.messages.front().offset != 0 ||
            walk.messages.front().length != static_cast<std::int64_t>(bytes.size()))
            throw Refused{"no whole GRIB message at that place"};
        if (!walk.messages.front().decodable()) throw Refused{walk.messages.front().error};
        // codes_handle_new_from_message does not copy the bytes, so they must outlive the handle;
        // h is declared after bytes and is therefore destroyed first.
        Handle h(codes_handle_new_from_message(nullptr, bytes.data(), bytes.size()));
        if (!h) throw Refused{"the decoder does not take it"};
        GribMessage facts = factsOf(h.get());
        DecodedMessage d;
        // Only regular_ll and space_view grids are decoded; facts is moved into whichever decoder
        // runs.
        if (facts.gridType == "regular_ll") d = decodeLatLon(h.get(), std::move(facts), values, at);
        else if (facts.gridType == "space_view") d = decodeSpaceView(h.get(), std::move(facts), fires);
        else throw Refused{"grid type " + facts.gridType + " is not drawn"};
        std::cout << answerText(d) << '\n';
        // A failed write or flush of stdout gives exit 1 with nothing on stderr.
        return std::cout.flush() ? 0 : 1;
    } catch (const Refused& r) {
        std::cerr << "tesmar-decode: " << r.why << '\n';
        return 1;
    }
}
