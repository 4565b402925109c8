#pragma once
// Reading a series file: for each location, the 3 x 3 stored values of all twelve channels
// around it, one stored line read per row and channel.

#include <filesystem>
#include <optional>
#include <vector>

#include "common/result.h"
#include "viewer/analysis/time_series.h"
#include "viewer/scene/native_scene.h"

namespace tesmar::analysis {

// Where a location's own cell lies in the file: VIS/IR grid line and column, numbered as
// `tesmar value` reports them.
struct LocationPlace {
    int line = 0, column = 0;
};

// The cells of one location in `scene`, read through `reader`. Nothing when the location is
// off the disk or one of its cells lies outside the stored area or past a short file's end.
// Channels absent from the file keep 0.
std::optional<LocationCells> locationCells(const NativeScene& scene, const Location& at,
                                           LocationPlace* place = nullptr);

// One file of a series: its scene time and every location's cells. Fails when the file cannot
// be read as a Native file or its scene time is not a time.
struct ReadSeriesFile {
    SeriesFile file;
    std::vector<std::optional<LocationPlace>> places;
};
station::Result<ReadSeriesFile> readSeriesFile(const std::filesystem::path& path, const std::vector<Location>& locations);

}  // namespace tesmar::analysis
