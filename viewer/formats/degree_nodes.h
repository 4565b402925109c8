#pragma once
// From the points of a regular latitude/longitude grid, as the decoder places them, to the
// whole-degree nodes the overlays draw: each node inside the grid's box takes the value of the
// grid point nearest to it on the sphere. Grids finer than a degree are thinned this way, not
// refused; a node whose nearest point has no value stays missing.

#include <vector>

#include "common/result.h"
#include "viewer/formats/grib_field.h"

namespace tesmar::formats {

// Every point of the grid in the message's scan order: i along a row (Ni points) and j along
// a column (Nj points), rows consecutive unless `jConsecutive`.
struct ScannedGrid {
    long Ni = 0, Nj = 0;
    bool jConsecutive = false;
    std::vector<double> lats, lons, values;  // values: kMissing where the bitmap has none
};

// Fails when the points do not form a regular grid or no whole-degree node lies in its box.
station::Result<DegreeField> degreeField(const ScannedGrid& grid);

// A longitude in -180..180.
double normalisedLongitude(double lon);

// Where point (i, j) of a fire scan (from 0) is stored in the full-disk grid of lines and
// columns counted from 1, as `tesmar value` numbers them: the scan's first point is the last
// column and line unless the flags say it runs the other way.
Fire fireAt(long i, long j, int value, long Nx, long Ny, bool iScansNegatively, bool jScansPositively);

}  // namespace tesmar::formats
