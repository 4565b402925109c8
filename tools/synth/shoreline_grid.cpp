/*
 * Loads a land mask from a netCDF file into a ShorelineGrid. It opens the file through an RAII
 * handle, finds the two-dimensional variable z, and takes each axis's first centre and step from
 * that axis's coordinate variable. It then reads one signed byte per cell and flips the rows when
 * latitudes run north to south, so the stored rows always start at the south. The outer edges are
 * set half a step beyond the first centres, which lets landAt find a point's cell by a single
 * division.
 */
#include "tools/synth/shoreline_grid.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace synth {

namespace {

// Far more than any grid the build makes (the whole Earth at 0.02 degrees), so a damaged
// header cannot ask for an absurd allocation.
constexpr std::size_t kMostCells = std::size_t{18000} * 9000;

// Owns one netCDF id. Copies are deleted so the id is closed at most once.
class OpenFile {
  public:
    explicit OpenFile(const std::filesystem::path& path)
        : status_(nc_open(path.c_str(), NC_NOWRITE, &id_)) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        // Closes only after a successful nc_open, so a failed open never closes an id it never
        // got.
        if (status_ == NC_NOERR) nc_close(id_);
    }
    int status() const { return status_; }
    int id() const { return id_; }

  private:
    int id_ = -1;
    int status_;
};

// The centres of the cells along one dimension, from its coordinate variable: first centre
// and step, when they are evenly spaced.
struct Axis {
    double first = 0, step = 0;
    std::size_t length = 0;
};

std::optional<Axis> readAxis(int file, int dim) {
    char name[NC_MAX_NAME + 1] = {};
    std::size_t length = 0;
    int var = -1;
    // Fewer than two centres give no step to derive. The coordinate variable is found by the
    // dimension's own name and must be one-dimensional.
    if (nc_inq_dim(file, dim, name, &length) != NC_NOERR || length < 2) return std::nullopt;
    if (nc_inq_varid(file, name, &var) != NC_NOERR) return std::nullopt;
    int dims = 0;
    if (nc_inq_varndims(file, var, &dims) != NC_NOERR || dims != 1) return std::nullopt;
    std::vector<double> centres(length);
    if (nc_get_var_double(file, var, centres.data()) != NC_NOERR) return std::nullopt;
    // The step spans first to last centre over length - 1. For example, centres 0.01, 0.03 and
    // 0.05 give step 0.02.
    const double step = (centres.back() - centres.front()) / static_cast<double>(length - 1);
    if (!std::isfinite(step) || step == 0) return std::nullopt;
    // Every centre must lie within a thousandth of a step of first + i * step, which rejects
    // uneven spacing. The negated comparison also rejects NaN centres, since any comparison with
    // NaN is false.
    for (std::size_t i = 0; i < length; ++i)
        if (!(std::fabs(centres[i] - centres.front() - static_cast<double>(i) * step) <
              1e-3 * std::fabs(step)))
            return std::nullopt;
    return Axis{centres.front(), step, length};
}

}  // namespace

station::Result<ShorelineGrid> ShorelineGrid::read(const std::filesystem::path& path) {
    using R = station::Result<ShorelineGrid>;
    const OpenFile file(path);
    if (file.status() != NC_NOERR)
        return R::failure(path.string() + ": " + nc_strerror(file.status()));
    int var = -1, dims = 0;
    int dim[2] = {};
    if (nc_inq_varid(file.id(), "z", &var) != NC_NOERR ||
        nc_inq_varndims(file.id(), var, &dims) != NC_NOERR || dims != 2 ||
        nc_inq_vardimid(file.id(), var, dim) != NC_NOERR)
        return R::failure(path.string() + ": no two-dimensional variable z");
    const auto lat = readAxis(file.id(), dim[0]);
    const auto lon = readAxis(file.id(), dim[1]);
    // Longitudes must increase eastwards, but latitudes may run either way and are handled below.
    // The cell cap is checked before the resize that follows.
    if (!lat || !lon || lon->step < 0 || lat->length * lon->length > kMostCells)
        return R::failure(path.string() +
                          ": the axes of z are not an even grid of longitudes "
                          "eastwards and latitudes");

    ShorelineGrid g;
    g.land_.resize(lat->length * lon->length);
    // z is laid out row-major, [latitude][longitude], one signed char per cell.
    if (const int s = nc_get_var_schar(file.id(), var, g.land_.data()); s != NC_NOERR)
        return R::failure(path.string() + ": " + nc_strerror(s));
    g.columns_ = static_cast<int>(lon->length);
    g.rows_ = static_cast<int>(lat->length);
    g.lonStep_ = lon->step;
    // The west edge lies half a cell west of the first centre. For example, a first centre of
    // -179.99 with step 0.02 gives -180.
    g.west_ = lon->first - lon->step / 2;
    // GMT writes the rows from the south; other writers may not.
    double southCentre = lat->first;
    if (lat->step < 0) {
        // Reverses the row order in place by swapping row r with row length - 1 - r. Five rows
        // swap 0 with 4 and 1 with 3; with an odd count the middle row stays where it is.
        for (std::size_t r = 0; r < lat->length / 2; ++r)
            std::swap_ranges(g.land_.begin() + static_cast<std::ptrdiff_t>(r * lon->length),
                             g.land_.begin() + static_cast<std::ptrdiff_t>((r + 1) * lon->length),
                             g.land_.end() - static_cast<std::ptrdiff_t>((r + 1) * lon->length));
        // The southern centre is the last one read. For example, first 89.99 with step -0.02 over
        // 9000 rows gives 89.99 - 0.02 * 8999 = -89.99.
        southCentre = lat->first + lat->step * static_cast<double>(lat->length - 1);
    }
    g.latStep_ = std::fabs(lat->step);
    g.south_ = southCentre - g.latStep_ / 2;
    return g;
}

}  // namespace synth
