/*
 * Samples a scanned latitude/longitude grid at whole-degree nodes. Each node takes the value of
 * the nearest grid point, judged by the haversine term among the up to four points that bracket it
 * on the sorted axes. degreeField reads row latitudes from the first column and column longitudes
 * from the first row, and sorts each axis while keeping each entry's scan position. It then fills
 * the nodes south to north and, within a row, west to east. fireAt turns scan indices into 1-based
 * column and line numbers.
 */
#include "viewer/formats/degree_nodes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tesmar::formats {
namespace {

// Slack for whole-degree bounds, so an edge computed as 9.9999999999 still counts as node 10.
constexpr double kEps = 1e-9;
constexpr double kRad = std::numbers::pi / 180.0;

// The haversine term, which orders distances on the sphere as the distances themselves do.
double closeness(double lat1, double lon1, double lat2, double lon2) {
    const double s1 = std::sin((lat2 - lat1) * kRad / 2), s2 = std::sin((lon2 - lon1) * kRad / 2);
    // The term lies in 0..1, which is why degreeField starts its search at 10.
    return s1 * s1 + std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * s2 * s2;
}

// Indices of the sorted `axis` values on either side of `v` (one when `v` lies beyond an end).
std::vector<std::size_t> bracket(const std::vector<double>& axis, double v) {
    // k is the first entry not below v: on {0, 1, 2}, v = 1.5 gives {1, 2}, v = -1 gives {0}, v =
    // 5 gives {2}.
    const auto it = std::lower_bound(axis.begin(), axis.end(), v);
    const auto k = static_cast<std::size_t>(it - axis.begin());
    std::vector<std::size_t> out;
    if (k > 0) out.push_back(k - 1);
    if (k < axis.size()) out.push_back(k);
    return out;
}

// One axis of the grid, sorted ascending, with the scan position of each entry.
struct Axis {
    std::vector<double> at;
    std::vector<long> scan;
};

station::Result<Axis> sortedAxis(std::vector<double> values, const char* name) {
    Axis a;
    // Only the ends decide the direction; later disorder, including a repeated value, fails the
    // check below.
    const bool descending = values.size() > 1 && values.back() < values.front();
    a.scan.resize(values.size());
    // scan[k] is the original position of the k-th sorted entry: three descending values give {2,
    // 1, 0}.
    for (std::size_t k = 0; k < values.size(); ++k) a.scan[k] = static_cast<long>(descending ? values.size() - 1 - k : k);
    if (descending) std::reverse(values.begin(), values.end());
    for (std::size_t k = 1; k < values.size(); ++k)
        if (!(values[k] > values[k - 1]))
            return station::Result<Axis>::failure(std::string("the grid's ") + name + " are not regular");
    a.at = std::move(values);
    return a;
}

}  // namespace

double normalisedLongitude(double lon) {
    // fmod keeps the sign, so 190 becomes -170 and -190 becomes 170.
    lon = std::fmod(lon, 360.0);
    if (lon > 180.0 + kEps) lon -= 360.0;
    if (lon < -180.0 - kEps) lon += 360.0;
    return lon;
}

station::Result<DegreeField> degreeField(const ScannedGrid& g) {
    using R = station::Result<DegreeField>;
    const auto n = static_cast<std::size_t>(g.Ni) * static_cast<std::size_t>(g.Nj);
    if (g.Ni <= 0 || g.Nj <= 0 || g.lats.size() != n || g.lons.size() != n || g.values.size() != n)
        return R::failure("the grid's points do not fill Ni x Nj");
    auto index = [&](long i, long j) {
        // i counts columns and j rows; jConsecutive means j varies fastest in the point lists.
        return static_cast<std::size_t>(g.jConsecutive ? i * g.Nj + j : j * g.Ni + i);
    };
    std::vector<double> rowLats(static_cast<std::size_t>(g.Nj)), colLons(static_cast<std::size_t>(g.Ni));
    for (long j = 0; j < g.Nj; ++j) rowLats[static_cast<std::size_t>(j)] = g.lats[index(0, j)];
    for (long i = 0; i < g.Ni; ++i) colLons[static_cast<std::size_t>(i)] = g.lons[index(i, 0)];
    auto rows = sortedAxis(std::move(rowLats), "latitudes");
    if (!rows) return R::failure(rows.error());
    auto cols = sortedAxis(std::move(colLons), "longitudes");
    if (!cols) return R::failure(cols.error());

    // Longitudes counted east from the westmost column, so grids over 0..360 and -180..180
    // and across the date line are measured alike.
    const double west = cols->at.front();
    std::vector<double> east(cols->at.size());
    for (std::size_t k = 0; k < east.size(); ++k) east[k] = cols->at[k] - west;
    const double span = east.back();
    const double step = g.Ni > 1 ? span / static_cast<double>(g.Ni - 1) : 0.0;
    // Global when one more step closes the circle: columns 0 to 359 span 359 with step 1, giving
    // 360.
    const bool global = g.Ni > 1 && span + step >= 360.0 - 1e-6;

    DegreeField field;
    field.box.south = std::max(-90, static_cast<int>(std::ceil(rows->at.front() - kEps)));
    field.box.north = std::min(90, static_cast<int>(std::floor(rows->at.back() + kEps)));
    const double w = normalisedLongitude(west);
    // A grid that wraps or passes 180 east after normalising takes every longitude; nodes its
    // columns miss stay kMissing.
    if (global || w + span > 180.0 + kEps) {
        field.box.west = -180;
        field.box.east = 180;
    } else {
        field.box.west = static_cast<int>(std::ceil(w - kEps));
        field.box.east = static_cast<int>(std::floor(w + span + kEps));
    }
    if (field.box.south > field.box.north || field.box.west > field.box.east)
        return R::failure("no whole-degree node lies inside the grid");

    const int width = field.box.east - field.box.west + 1;
    field.nodes.assign(static_cast<std::size_t>(field.box.north - field.box.south + 1) * static_cast<std::size_t>(width),
                       kMissing);
    std::size_t out = 0;
    for (int lat = field.box.south; lat <= field.box.north; ++lat) {
        const auto rowChoices = bracket(rows->at, lat);
        for (int lon = field.box.west; lon <= field.box.east; ++lon, ++out) {
            // rel is the node's distance east of the westmost column, in [0, 360); values within
            // kEps of 360 fold back to 0.
            double rel = std::fmod(lon - west, 360.0);
            if (rel < 0) rel += 360.0;
            if (rel > 360.0 - kEps) rel = 0.0;
            std::vector<std::size_t> colChoices;
            if (rel <= span + kEps) {
                colChoices = bracket(east, rel);
            } else if (global) {
                colChoices = {east.size() - 1, 0};  // between the last column and the first again
            } else {
                // The for loop still advances out, so this node keeps kMissing.
                continue;  // outside the grid's longitudes
            }
            double best = 10.0;
            std::size_t bestPoint = 0;
            for (auto r : rowChoices)
                for (auto c : colChoices) {
                    const double d = closeness(lat, lon, rows->at[r], cols->at[c]);
                    if (d < best) {
                        best = d;
                        // scan maps the sorted indices back, so the value is read from the points
                        // in their scanned order.
                        bestPoint = index(cols->scan[c], rows->scan[r]);
                    }
                }
            field.nodes[out] = g.values[bestPoint];
        }
    }
    return field;
}

Fire fireAt(long i, long j, int value, long Nx, long Ny, bool iScansNegatively, bool jScansPositively) {
    Fire f;
    // Positions count from the far edge unless the axis scans that way: with Nx = 10, i = 0 gives
    // column 10, or 1 when i scans negatively.
    f.column = static_cast<int>(iScansNegatively ? i + 1 : Nx - i);
    f.line = static_cast<int>(jScansPositively ? j + 1 : Ny - j);
    f.value = value;
    return f;
}

}  // namespace tesmar::formats
