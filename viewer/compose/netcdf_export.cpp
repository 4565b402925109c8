/*
 * Picks the points of an infrared picture that lie inside the export region and passes them to the
 * netCDF module loaded at run time. The points go with the texts that describe the file.
 * selectExportPoints turns plane-0 bytes into temperatures and places, and writeExportNetcdf looks
 * up the module's entry point and calls the writer it gives.
 */
#include "viewer/compose/netcdf_export.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "common/shared_module.h"
#include "viewer/compose/netcdf/point_file.h"
#include "viewer/display/picture_fill.h"
#include "viewer/display/picture_geometry.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/channels.h"
#include "viewer/scene/scene_time.h"

namespace tesmar::compose {

namespace fs = std::filesystem;

std::int16_t exportValue(double v) {
    // The cast truncates toward zero, so 10 x 273.15 = 2731.5 gives 2731. Zero, negative and
    // non-finite values all give 0.
    if (!std::isfinite(v) || v <= 0) return 0;
    return v >= 32767 ? std::int16_t{32767} : static_cast<std::int16_t>(v);
}

std::vector<ExportPoint> selectExportPoints(const display::Raster& g, const DataWindow& w,
                                            const NativeScene& s, const nav::Context& nav,
                                            const std::optional<ExportTemperature>& temperature,
                                            const ExportRegion& region) {
    std::vector<ExportPoint> points;
    if (!temperature || !channels::infrared(temperature->channel) || w.empty()) return points;
    // A table of 256 temperatures, one per byte value and each from the count 4 x value, spares
    // one calibration per cell.
    std::array<double, 256> kelvin{};
    for (int v = 0; v < 256; ++v)
        kelvin[static_cast<std::size_t>(v)] =
            calib::brightnessTemperature(temperature->channel, temperature->cal, 4.0 * v);
    const auto geo = display::PictureGeometry::visIr(w);
    const auto map = display::cellMapping(w);
    for (int row = 0; row < geo.height; ++row) {
        const int line = map.storedLine(row) + s.sol;
        for (int col = 0; col < geo.width; ++col) {
            const double k = kelvin[g.at(0, row, col)];
            const std::int16_t t = exportValue(10 * k);
            // Cells whose temperature gives 0 are skipped, so a 0 in the first value of a row
            // marks a row without a point.
            if (t == 0) continue;
            const auto p = nav::lintogeo(line, map.storedPixel(col) + s.eac, nav);
            if (!p) continue;  // off the disk: no place
            const std::int16_t lon = exportValue((p->lon + 180) * 100),
                               lat = exportValue((p->lat + 90) * 100);
            // The bounds are strict: lon -5 gives 175 x 100 = 17500 and lat 40 gives 13000, both
            // inside, but a longitude value of exactly 17177 is left out.
            if (lon <= region.lonLow || lon >= region.lonHigh || lat <= region.latLow ||
                lat >= region.latHigh)
                continue;
            points.push_back({{t, lon, lat}, static_cast<float>(k), p->lon, p->lat});
            if (static_cast<int>(points.size()) == kExportPoints) return points;
        }
    }
    return points;
}

station::Result<fs::path> writeExportNetcdf(const fs::path& file,
                                            std::span<const ExportPoint> points,
                                            const ExportDescription& d) {
    std::string why;
    // The module is looked up only when a file is written, and when it cannot be loaded, why holds
    // the reason used in the failure.
    const auto writer = reinterpret_cast<WritePointFile (*)()>(
        station::moduleSymbol(kNetcdfModule, kNetcdfWriterSymbol, STATION_MODULE_DIR, why));
    if (!writer)
        return station::Result<fs::path>::failure("Cannot write " + file.string() + ": " + why);
    PointFile content;
    content.points = points;
    content.title = d.title;
    content.source = d.source;
    if (d.firstTime) content.coverageStart = isoUtc(*d.firstTime);
    if (d.lastTime) content.coverageEnd = isoUtc(*d.lastTime);
    // history is the write time followed by the writing program, as one text.
    content.history = isoUtc(d.writtenAt) + " " + d.writer;
    if (d.lastTime) content.time = static_cast<double>(*d.lastTime);
    return writer()(file, content);
}

}  // namespace tesmar::compose
