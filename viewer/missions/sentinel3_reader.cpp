/*
 * Opens a product's NetCDF files in two passes. sentinel3Frame builds the band list and reads each
 * file's variables once, to check their types and that they all share one shape, and then fixes
 * the overview steps. readSentinel3Values later reads the values with the caller's request and
 * checks again that each variable kept that type and shape. Both passes walk sourcesOf in the same
 * order: the three bands in red, green, blue order, then OLCI's geolocation file with longitude
 * and latitude together.
 */
#include "viewer/missions/sentinel3_reader.h"

#include <algorithm>

namespace tesmar::missions {

namespace {

namespace fs = std::filesystem;
using formats::NetcdfType;
using formats::NetcdfVariable;

std::string shape(long rows, long columns) {
    return std::to_string(rows) + " x " + std::to_string(columns);
}

template <class T>
station::Result<T> refused(const fs::path& file, const std::string& why) {
    return station::Result<T>::failure(file.string() + ": " + why);
}

// The types a variable of each role may have.
std::optional<std::string> typeRefused(const NetcdfVariable& v, bool geolocation,
                                       Sentinel3Kind kind) {
    const auto name = std::string(formats::netcdfTypeName(v.type));
    if (geolocation) {
        // Geolocation must be int and OLCI bands must not be int; SLSTR bands may have any type.
        if (v.type != NetcdfType::Int) return v.name + " is of type " + name + ", not int";
    } else if (kind == Sentinel3Kind::Olci && v.type == NetcdfType::Int) {
        return v.name + " is of type " + name + ", not a 16-bit integer";
    }
    return std::nullopt;
}

struct Source {
    fs::path file;
    std::vector<std::string> variables;
    bool geolocation = false;
};

std::vector<Source> sourcesOf(const Sentinel3Frame& f) {
    std::vector<Source> out;
    // The bands come first, in rgb order; readSentinel3Values counts them into bands[0..2] in that
    // same order.
    for (const auto& b : f.bands) out.push_back({b.file, {b.variable}, false});
    if (f.geolocation) {
        const auto lon = olciLongitude(f.dir), lat = olciLatitude(f.dir);
        out.push_back({lon.file, {lon.variable, lat.variable}, true});
    }
    return out;
}

}  // namespace

std::vector<fs::path> Sentinel3Frame::files() const {
    std::vector<fs::path> out;
    for (const auto& s : sourcesOf(*this))
        if (std::find(out.begin(), out.end(), s.file) == out.end()) out.push_back(s.file);
    return out;
}

station::Result<Sentinel3Frame> sentinel3Frame(const fs::path& dir, Sentinel3Kind kind,
                                               const std::array<int, 3>& rgb, bool geolocation,
                                               std::chrono::milliseconds limit) {
    using R = station::Result<Sentinel3Frame>;
    Sentinel3Frame f;
    f.dir = dir;
    f.kind = kind;
    f.rgb = rgb;
    // Only OLCI has its geolocation read, whatever the caller asks.
    f.geolocation = geolocation && kind == Sentinel3Kind::Olci;
    for (std::size_t p = 0; p < 3; ++p) {
        auto band = sentinel3Band(dir, kind, rgb[p]);
        if (!band) return R::failure(dir.string() + ": " + band.error());
        f.bands[p] = std::move(*band);
    }
    std::string first;  // the variable whose shape the others must have
    for (const auto& s : sourcesOf(f)) {
        formats::NetcdfRequest facts;
        facts.variables = s.variables;
        facts.limit = limit;
        const auto read = formats::readNetcdf(s.file, facts);
        if (!read) return refused<Sentinel3Frame>(s.file, read.error());
        for (const auto& v : *read) {
            if (const auto why = typeRefused(v, s.geolocation, kind))
                return refused<Sentinel3Frame>(s.file, *why);
            // The first variable read fixes the frame's shape, and every later one must match it;
            // a refusal names both variables.
            if (first.empty()) {
                first = v.name;
                f.rows = v.rows;
                f.columns = v.columns;
            } else if (v.rows != f.rows || v.columns != f.columns) {
                return refused<Sentinel3Frame>(s.file, v.name + " is " + shape(v.rows, v.columns) +
                                                           ", not " + shape(f.rows, f.columns) +
                                                           " as " + first);
            }
        }
    }
    f.steps = overviewSteps(f.rows, f.columns);
    return f;
}

station::Result<Sentinel3Values> readSentinel3Values(const Sentinel3Frame& frame,
                                                     formats::NetcdfRequest request) {
    Sentinel3Values out;
    std::size_t band = 0;
    for (const auto& s : sourcesOf(frame)) {
        request.variables = s.variables;
        // The geolocation needs no extremes.
        auto asked = request;
        if (s.geolocation) asked.extremes = false;
        auto read = formats::readNetcdf(s.file, asked);
        if (!read) return refused<Sentinel3Values>(s.file, read.error());
        for (auto& v : *read) {
            // A file may have changed since sentinel3Frame read it, so its shape and type are
            // checked again against the frame.
            if (v.rows != frame.rows || v.columns != frame.columns ||
                typeRefused(v, s.geolocation, frame.kind))
                return refused<Sentinel3Values>(s.file, v.name + " changed while it was read");
        }
        if (s.geolocation) {
            // The first entry of the result is taken as longitude and the second as latitude, the
            // order in which sourcesOf names them.
            out.longitude = std::move((*read)[0]);
            out.latitude = std::move((*read)[1]);
        } else {
            out.bands[band++] = std::move((*read)[0]);
        }
    }
    return out;
}

}  // namespace tesmar::missions
