#pragma once
// The whole-degree grid the contour tracer walks: one integer per degree of latitude -90..90
// and longitude -180..180, 0 meaning no data, with the box the reader filled and the
// physical values the ends of the grid's scale stand for.

#include <cstddef>
#include <vector>

#include "viewer/formats/grib_field.h"

namespace tesmar::formats {

inline constexpr int kContourRows = 181;     // latitudes -90..90
inline constexpr int kContourColumns = 361;  // longitudes -180..180

struct ContourGrid {
    // `pof`: row lat + 90, column lon + 180. Values 0..1000 for the GRIB and point-data
    // readers, the ozone index or a product's coded values for the others; 0 is no data.
    std::vector<int> pof = std::vector<int>(kContourRows * kContourColumns, 0);
    int imin = 0, imax = 0;       // southern and northern latitude of the box, whole degrees
    int jmin = 0, jmax = 0;       // western and eastern longitude of the box
    double damin = 0, damax = 0;  // physical values of levels 0 and 1000

    static bool inside(int lat, int lon) {
        return lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
    }
    static std::size_t index(int lat, int lon) {
        return static_cast<std::size_t>(lat + 90) * kContourColumns +
               static_cast<std::size_t>(lon + 180);
    }
    // Nodes outside the grid read as no data and are never written.
    int at(int lat, int lon) const { return inside(lat, lon) ? pof[index(lat, lon)] : 0; }
    void set(int lat, int lon, int value) {
        if (inside(lat, lon)) pof[index(lat, lon)] = value;
    }
};

// The grid of the lined GRIB overlay, ready for `body_gr`: each node of the field's box takes 0
// below `min` (and where the field is missing), 1000 above `max`, else
// trunc((v - min) * 1000 / (max - min)). Longitudes are taken to -180..180 so every value lands
// inside the grid; column +180, when the field reaches it, is copied into column -180 so the
// seam reads the same from both sides. The box is the field's, clamped to the grid (shifted west
// to end at 180 if it went past). `damin`/`damax` are `min`/`max`. Limits that are not finite
// or not in order (max - 1e-20 <= min), or a field whose nodes do not fill its box, give a grid
// without data, on which nothing is traced.
ContourGrid linedGrid(const DegreeField& field, double min, double max);

}  // namespace tesmar::formats
