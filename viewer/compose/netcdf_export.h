#pragma once
// Brightness temperatures of a picture over a fixed region (about 8.23 W to 1.91 W, 37.28 N
// to 43.25 N) for other programs: a small netCDF file of one short variable "bt" over the
// dimensions "point" (12501) and "value" (3), each row holding temperature x 10,
// (longitude + 180) x 100 and (latitude + 90) x 100 of one point; rows without a point are 0.
// Beside it, for netCDF tools that read and plot what they understand, the same points as
// CF 1.8 point data over the dimension "obs" (the points taken, none when there are none):
// "temperature" (K), "longitude", "latitude" and "time" (the scene time of the series' latest
// file, the same for every point), with global attributes that say what the file holds.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/display/raster.h"
#include "viewer/scene/data_window.h"
#include "viewer/scene/native_scene.h"
#include "viewer/scene/navigation.h"

namespace tesmar::compose {

inline constexpr int kExportPoints = 12501;
inline constexpr int kExportValues = 3;

// Temperature x 10, (longitude + 180) x 100, (latitude + 90) x 100.
using ExportRow = std::array<std::int16_t, kExportValues>;

// One point taken: its row of "bt" and the values the row was truncated from.
struct ExportPoint {
    ExportRow row{};
    float kelvin = 0;         // brightness temperature
    double lon = 0, lat = 0;  // degrees east and north of the cell's grid position
};

// What the file tells netCDF tools about itself.
struct ExportDescription {
    std::string title;   // the statistic as its title line names it
    std::string source;  // the channel and the files it was made of
    // Scene times of the series' earliest and latest files, UTC epoch seconds; empty when a
    // header's time is no time (the points then have no time either).
    std::optional<std::int64_t> firstTime, lastTime;
    std::int64_t writtenAt = 0;     // when the file is written, UTC epoch seconds
    std::string writer = "tesmar";  // the program (and command) that writes it
};

// The region in the units of the rows; a point is taken strictly inside.
struct ExportRegion {
    int lonLow = 17177, lonHigh = 17809;
    int latLow = 12728, latHigh = 13325;
};

// The temperatures of the picture's values (count 4 x value) of one infrared channel.
struct ExportTemperature {
    int channel = 9;
    ChannelCalibration cal;
};

// A real value truncated toward zero and limited to what the file's short holds (0..32767);
// 0 when it is not finite.
std::int16_t exportValue(double v);

// The points of plane 0 of a VIS/IR picture over `window`: the stored lines fil..lal-1 and
// pixels fic..lac-1 at the window's scope, line by line from the south, each line from the
// east, until kExportPoints are taken. A point needs a temperature (none at all without
// `temperature`, i.e. unless the picture is one infrared channel) and a place inside the region.
std::vector<ExportPoint> selectExportPoints(const display::Raster& g, const DataWindow& window,
                                            const NativeScene& scene, const nav::Context& nav,
                                            const std::optional<ExportTemperature>& temperature,
                                            const ExportRegion& region = {});

// Writes the classic-format file anew (through a temporary name beside it): "bt" holds the
// rows of the points given (at most kExportPoints), then zero rows up to kExportPoints; the
// variables over "obs" hold the same points in the same order. Gives the file written.
station::Result<std::filesystem::path> writeExportNetcdf(const std::filesystem::path& file,
                                                         std::span<const ExportPoint> points,
                                                         const ExportDescription& description);

}  // namespace tesmar::compose
