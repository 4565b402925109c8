#pragma once
// A GRIB message as the viewer draws it: the facts of the message, named as ecCodes names
// them (so `grib_get -p` compares), and its field on the whole-degree grid the overlays use.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tesmar::formats {

// A grid cell that holds no value.
inline constexpr double kMissing = -1e9;

// The facts of one message of a GRIB file.
struct GribMessage {
    int index = 0;               // from 0, in the order of the file (ecCodes `count` - 1)
    std::int64_t offset = 0;     // byte offset of its "GRIB" in the file
    std::string error;           // why it could not be decoded; the rest is then unset
    int parameter = 0;           // the parameter number the INFO line names
    long totalLength = 0;
    long editionNumber = 0;
    std::string shortName;
    std::string gridType;        // "regular_ll", "space_view", ...
    long Ni = 0, Nj = 0;
    double latitudeOfFirstGridPointInDegrees = 0, longitudeOfFirstGridPointInDegrees = 0;
    double latitudeOfLastGridPointInDegrees = 0, longitudeOfLastGridPointInDegrees = 0;
    double iDirectionIncrementInDegrees = 0, jDirectionIncrementInDegrees = 0;
    long iScansNegatively = 0, jScansPositively = 0;
    bool bitmapPresent = false;
    long numberOfValues = 0, numberOfMissing = 0;
    long dataDate = 0, dataTime = 0;  // yyyymmdd, hhmm
};

// Whole degrees, south <= north, west <= east, within -90..90 and -180..180.
struct DegreeBox {
    int south = 0, north = 0, west = 0, east = 0;
    bool operator==(const DegreeBox&) const = default;
};

// The field on the whole-degree nodes inside the message's grid box: each node takes the value
// of the grid point nearest to it (distance on the sphere, by the message's own coordinates);
// a node whose nearest point is missing (bitmap) holds kMissing.
struct DegreeField {
    DegreeBox box;
    std::vector<double> nodes;  // (north - south + 1) rows from the south, each west to east
    double at(int lat, int lon) const {
        return nodes[static_cast<std::size_t>(lat - box.south) * static_cast<std::size_t>(box.east - box.west + 1) +
                     static_cast<std::size_t>(lon - box.west)];
    }
};

// A point of the message's own grid with its value (kMissing where the bitmap has none).
struct GridValue {
    double lat = 0, lon = 0, value = kMissing;
};

// A fire of the fire product: a stored line and pixel of the full-disk grid (numbered as
// `tesmar value` reports them) and its value, 1 or 2.
struct Fire {
    int line = 0, column = 0, value = 0;
};

}  // namespace tesmar::formats
