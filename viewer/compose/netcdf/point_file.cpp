/*
 * Writes the temperature points as a classic netCDF file and hands the writer out through one C
 * entry point. The rows of "bt" are padded to kExportPoints, while the obs variables hold only the
 * points taken. NcDefiner chains the definition calls, and nc_enddef then switches to data mode
 * for the puts. The file is built under a temporary name and renamed over the target only when
 * every step has succeeded.
 */
#include "viewer/compose/netcdf/point_file.h"

#include <netcdf.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/atomic_file.h"

namespace tesmar::compose {

namespace fs = std::filesystem;

namespace {

std::string ncFailure(const char* what, const fs::path& file, int status) {
    std::string why = "Cannot ";
    why += what;
    why += ' ';
    why += file.string();
    why += ": ";
    why += nc_strerror(status);
    return why;
}

// The netCDF calls of one file, stopping at the first that fails: each call is made only
// while `status` is still NC_NOERR.
class NcDefiner {
  public:
    explicit NcDefiner(int id) : id_(id) {}
    int status = NC_NOERR;

    // After a failure each call is skipped and gives -1, so later definitions have no effect and
    // the first error stays in status.
    int dim(const char* name, std::size_t length) {
        int d = -1;
        if (status == NC_NOERR) status = nc_def_dim(id_, name, length, &d);
        return d;
    }
    int var(const char* name, nc_type type, std::initializer_list<int> dims) {
        int v = -1;
        const std::vector<int> ids(dims);
        if (status == NC_NOERR)
            status = nc_def_var(id_, name, type, static_cast<int>(ids.size()), ids.data(), &v);
        return v;
    }
    void text(int var, const char* name, const std::string& value) {
        if (status == NC_NOERR)
            status = nc_put_att_text(id_, var, name, value.size(), value.data());
    }
    // The attributes CF readers use to recognise and label a variable.
    void describe(int var, const char* standardName, const char* longName, const char* units) {
        text(var, "standard_name", standardName);
        text(var, "long_name", longName);
        text(var, "units", units);
    }

  private:
    int id_;
};

constexpr const char* kBtLongName =
    "temperature x 10, (longitude + 180) x 100, (latitude + 90) x 100";
constexpr const char* kBtComment =
    "Three columns per point: brightness temperature in K times 10; longitude in degrees east "
    "plus 180, times 100; latitude in degrees north plus 90, times 100. Each is truncated "
    "toward zero and held in 0..32767. The rows of the points come first, in the order of the "
    "variables over obs; the rows after them are 0.";

}  // namespace

namespace {

station::Result<fs::path> writePointFile(const fs::path& file, const PointFile& d) {
    const auto points = d.points;
    using R = station::Result<fs::path>;
    // At most kExportPoints points are copied, and values starts as all zero, so rows past the
    // last point stay 0. With 12501 points of 3 values, bt holds 37503 shorts.
    const std::size_t taken = std::min(points.size(), static_cast<std::size_t>(kExportPoints));
    std::vector<short> values(static_cast<std::size_t>(kExportPoints) * kExportValues, 0);
    std::vector<float> kelvin(taken);
    // time is filled with the scene time, or 0 when there is none; that 0 is never written,
    // because the put below needs d.time.
    std::vector<double> lon(taken), lat(taken), time(taken, d.time.value_or(0));
    for (std::size_t i = 0; i < taken; ++i) {
        const auto& p = points[i];
        for (std::size_t k = 0; k < kExportValues; ++k) values[i * kExportValues + k] = p.row[k];
        kelvin[i] = p.kelvin;
        lon[i] = p.lon;
        lat[i] = p.lat;
    }

    const auto tmp = station::temporaryNameFor(file);
    int id = -1;
    // NC_CLOBBER replaces any file already under the temporary name.
    int status = nc_create(tmp.c_str(), NC_CLOBBER, &id);
    if (status != NC_NOERR) return R::failure(ncFailure("create", tmp, status));
    NcDefiner nc(id);
    const int pointDim = nc.dim("point", kExportPoints);
    const int valueDim = nc.dim("value", kExportValues);
    // A classic file holds a dimension of no length only as its unlimited one; CF's own
    // examples of point data count their observations this way too.
    const int obsDim = nc.dim("obs", NC_UNLIMITED);
    const int bt = nc.var("bt", NC_SHORT, {pointDim, valueDim});
    nc.text(bt, "long_name", kBtLongName);
    nc.text(bt, "comment", kBtComment);
    const int temperature = nc.var("temperature", NC_FLOAT, {obsDim});
    nc.describe(temperature, "toa_brightness_temperature", "brightness temperature", "K");
    nc.text(temperature, "coordinates", "time latitude longitude");
    const int longitude = nc.var("longitude", NC_DOUBLE, {obsDim});
    nc.describe(longitude, "longitude", "longitude", "degrees_east");
    const int latitude = nc.var("latitude", NC_DOUBLE, {obsDim});
    nc.describe(latitude, "latitude", "latitude", "degrees_north");
    const int timeVar = nc.var("time", NC_DOUBLE, {obsDim});
    nc.describe(timeVar, "time", "scene time of the latest file",
                "seconds since 1970-01-01 00:00:00");
    nc.text(timeVar, "calendar", "standard");
    nc.text(NC_GLOBAL, "Conventions", "CF-1.8");
    nc.text(NC_GLOBAL, "featureType", "point");
    nc.text(NC_GLOBAL, "title", d.title);
    nc.text(NC_GLOBAL, "source", d.source);
    if (!d.coverageStart.empty()) nc.text(NC_GLOBAL, "time_coverage_start", d.coverageStart);
    if (!d.coverageEnd.empty()) nc.text(NC_GLOBAL, "time_coverage_end", d.coverageEnd);
    nc.text(NC_GLOBAL, "history", d.history);
    // The first failure among the definitions is taken up here, and each later step runs only
    // while status is still NC_NOERR.
    status = nc.status;
    if (status == NC_NOERR) status = nc_enddef(id);
    if (status == NC_NOERR) status = nc_put_var_short(id, bt, values.data());
    // With no points the obs variables are not written at all, which leaves obs at length 0.
    if (taken > 0) {
        const std::size_t start[] = {0}, count[] = {taken};
        if (status == NC_NOERR)
            status = nc_put_vara_float(id, temperature, start, count, kelvin.data());
        if (status == NC_NOERR)
            status = nc_put_vara_double(id, longitude, start, count, lon.data());
        if (status == NC_NOERR) status = nc_put_vara_double(id, latitude, start, count, lat.data());
        // Without a scene time the points' times stay the library's fill value: unknown.
        if (status == NC_NOERR && d.time)
            status = nc_put_vara_double(id, timeVar, start, count, time.data());
    }
    // The file is closed even after a failure. The close's status counts only when nothing failed
    // before it, so the first error is the one reported.
    const int closed = nc_close(id);
    if (status == NC_NOERR) status = closed;
    std::error_code ec;
    if (status != NC_NOERR) {
        // On any failure the temporary file is removed and the target is left as it was.
        fs::remove(tmp, ec);
        return R::failure(ncFailure("write", file, status));
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        std::string why = "Cannot rename ";
        why += tmp.string();
        why += ": ";
        why += ec.message();
        return R::failure(why);
    }
    return file;
}

}  // namespace

}  // namespace tesmar::compose

// Returns the address of writePointFile, which sits in an anonymous namespace and is reachable
// from outside only through this pointer.
extern "C" tesmar::compose::WritePointFile tesmar_netcdf_point_file_writer() {
    return &tesmar::compose::writePointFile;
}
