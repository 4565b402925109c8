#include "viewer/display/readout.h"

#include <algorithm>
#include <cstdio>

#include "viewer/display/picture_fill.h"
#include "viewer/display/remap.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/channels.h"
#include "viewer/scene/point_value.h"

namespace tesmar::display {

namespace {
std::string format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// The count of a single-channel picture under the pointer; empty when there is none to tell.
std::optional<int> singleCount(const ReadoutInput& in, const StoredPoint& at, int row, int col) {
    switch (in.values) {
        case SingleValues::File:
            if (const auto count = storedCount(in.scene, in.ncha, at)) return *count;
            return std::nullopt;
        case SingleValues::Raster:
            if (!Raster::inside(row, col)) return std::nullopt;
            return 4 * in.g.at(0, row, col);
        case SingleValues::None: break;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// Over a projection taken to the main window the cells are those of the remapped grid, turned
// west to the left as Take to Main lays them (see takeToMain).
void placeOnProjection(const ReadoutInput& in, int row, int col, ReadoutTexts& t) {
    const auto& r = *in.taken;
    const int w = std::min({in.geometry.width, r.lastCol + 1, kRasterCols});
    const auto place = gridPlace(r, row, w - 1 - col);
    if (!place) return;
    t.lon = place->lon;
    t.lat = place->lat;
    t.lonText = format("%.2f", place->lon) + " °E";
    t.latText = format("%.2f", place->lat) + " °N";
    if (const auto p = nav::geoToVisIr(place->lon, place->lat, in.nav)) {
        t.onDisk = true;
        t.line = p->line;
        t.column = p->column;
        t.lineText = "line: " + std::to_string(t.line);
        t.columnText = "column: " + std::to_string(t.column);
    }
}

}  // namespace

ReadoutTexts readtem(const ReadoutInput& in, int x, int y) {
    ReadoutTexts t;
    const auto& geo = in.geometry;
    if (geo.empty() || x < 0 || y < 0 || x >= geo.width || y >= geo.height) return t;
    t.inside = true;
    if (in.taken) {
        RasterCell cell{geo.rasterRow(y), geo.rasterCol(x)};
        if (in.zoom) cell = in.zoom->inverse(cell);
        placeOnProjection(in, cell.row, cell.col, t);
        return t;
    }
    const auto& s = in.scene;
    const auto& w = in.window;
    // The cell on screen, and the unzoomed cell it shows.
    const int row = geo.rasterRow(y), col = geo.rasterCol(x);
    RasterCell source{row, col};
    if (in.zoom) source = in.zoom->inverse(source);
    StoredPoint stored;
    int visColumn = 0;
    if (in.hrvSingle) {
        stored = {w.fil + source.row / 3, w.fic + source.col, source.row % 3};
        t.line = static_cast<int>(stored.line) + s.sol;
        t.column = stored.pixel + w.visof;  // HRV column
        visColumn = t.column / 3;
    } else {
        const auto cells = cellMapping(w);
        stored = {cells.storedLine(source.row), cells.storedPixel(source.col), 0};
        t.line = static_cast<int>(stored.line) + s.sol;
        t.column = stored.pixel + s.eac;
        visColumn = t.column;
    }
    t.lineText = "line: " + std::to_string(t.line);
    t.columnText = "column: " + std::to_string(t.column);
    if (const auto p = nav::lintogeo(t.line, visColumn, in.nav)) {
        t.onDisk = true;
        t.lon = p->lon;
        t.lat = p->lat;
        t.lonText = format("%.2f", p->lon) + " °E";
        t.latText = format("%.2f", p->lat) + " °N";
    }
    // Distances are measured on the disk only (the off-disk position has no coordinates).
    if (in.cursormeas && t.onDisk && in.ncha <= 11)
        t.distanceText = nav::distancias(in.distanceOrigin, t.lonText, t.latText);

    if (in.prodnr == 1) {
        // Height-focus shows enhanced counts: no count or value is told for them.
        if (in.heightFocus || !channels::valid(in.ncha)) return t;
        const auto count = singleCount(in, stored, row, col);
        if (!count) return t;
        t.countText = std::to_string(*count);
        const auto& cal = s.calibration[static_cast<std::size_t>(in.ncha - 1)];
        if (channels::infrared(in.ncha)) {
            const double kelvin = calib::brightnessTemperature(in.ncha, cal, *count);
            t.valueText = "Brightness T: " + format("%.1f", kelvin - 273.15) + " °C";
        } else if (t.onDisk) {
            if (const auto sun = calib::geome(s.bsc)) {
                // The read-out's albedo takes a display byte for the count 4 x byte.
                const double rho = calib::albedo(in.ncha, cal, *sun, *count / 4.0, t.lon, t.lat);
                t.valueText = "Albedo: " + format("%.0f", 100 * rho) + " %";
            }
        }
        return t;
    }
    if (!Raster::inside(row, col)) return t;
    if (in.prodnr == 3) {
        const std::uint8_t byte = in.g.at(0, row, col);
        t.valueText = "Difference value: " + format("%.1f", (in.maxdf - in.mindf) / 255.0 * byte + in.mindf);
    } else if (in.prodnr == 2 || in.prodnr == 5 || in.prodnr == 6) {
        t.bars = std::array<std::uint8_t, 3>{in.g.at(0, row, col), in.g.at(1, row, col), in.g.at(2, row, col)};
    }
    return t;
}

}  // namespace tesmar::display
