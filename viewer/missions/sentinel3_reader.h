#pragma once
// The bands (and OLCI's geolocation) of a Sentinel-3 product, read through the decode helper:
// first the facts of every file, so that the frame's rows R and columns C come from the
// variables themselves and a band or a geolocation of another shape is refused before any
// value is read; then only the values a view needs.

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/result.h"
#include "viewer/formats/netcdf_reader.h"
#include "viewer/missions/sentinel3_product.h"

namespace tesmar::missions {

struct Sentinel3Frame {
    std::filesystem::path dir;
    Sentinel3Kind kind = Sentinel3Kind::Olci;
    std::array<int, 3> rgb{};
    std::array<Sentinel3File, 3> bands;
    bool geolocation = false;  // OLCI's longitude and latitude were checked too
    long rows = 0, columns = 0;
    OverviewSteps steps;

    // The files the views read, each once.
    std::vector<std::filesystem::path> files() const;
};

// The frame of the three bands: each a 2-D variable (OLCI short or ushort; SLSTR short, ushort
// or int; the geolocation int), all of one shape. Refused, naming the file, for a kind without
// that band, a missing file or variable, another type or another shape.
station::Result<Sentinel3Frame> sentinel3Frame(
    const std::filesystem::path& dir, Sentinel3Kind kind, const std::array<int, 3>& rgb,
    bool geolocation, std::chrono::milliseconds limit = formats::kDecodeLimit);

struct Sentinel3Values {
    std::array<formats::NetcdfVariable, 3> bands;
    std::optional<formats::NetcdfVariable> longitude, latitude;
};

// The values of `request`'s sampling (its variables are set here) of the three bands, with the
// geolocation when the frame checked it. A file that changed since its facts were read is
// refused as well.
station::Result<Sentinel3Values> readSentinel3Values(const Sentinel3Frame& frame,
                                                     formats::NetcdfRequest request);

}  // namespace tesmar::missions
