#pragma once
// Cloud tops of one Native file: the search of channel 9 over a rectangle of the grid, then
// the window of channels 7, 9 and 10 around each of the three tops found.
//
// Two numberings of grid positions meet here. Limits and `CloudTop::grid` are positions as
// `tesmar value` reports them: stored line + sol, pixel + eac. The top list, the results
// line and the filed line and column (indices 1 and 2) keep the file's own numbering, stored
// line + sol - e and pixel + eac - e, where e is 0 for a file the station assembled (it bears
// the assembler's mark) and 1 for any other: the same for assembled files, one less for others.

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "common/result.h"
#include "viewer/analysis/cloud_tops.h"
#include "viewer/scene/data_window.h"
#include "viewer/scene/native_scene.h"

namespace tesmar::analysis {

// The search rectangle, grid lines and columns as `tesmar value` numbers them, inclusive.
// Lines count from the south and columns from the east, so south <= north and east <= west;
// a rectangle partly off the stored area is clipped to it.
struct CloudLimits {
    int south = 2550, north = 3450, east = 850, west = 2250;
};

// The rectangle a data window covers in `scene`: its first to its last stored line and pixel.
CloudLimits limitsOfWindow(const DataWindow& window, const NativeScene& scene);
// Everything the file stores.
CloudLimits storedArea(const NativeScene& scene);

// The limits to search in a file, decided once its header is read.
using LimitsOf = std::function<CloudLimits(const NativeScene&)>;

struct CloudTop {
    int rank = 1;             // 1 the coldest
    GridPosition at;          // the file's own numbering (the results line, indices 1 and 2)
    GridPosition grid;        // as `tesmar value` numbers it
    bool startValue = false;  // no pixel took this slot: it is analysed at its start position
    TopIndices indices;
    FiledIndices filed{};
    std::string text;  // the results line, without its end
};

struct CloudFile {
    std::filesystem::path file;
    std::string bsc;
    int e = 0;                // 0 assembled by the station, 1 any other file
    bool incomplete = false;  // the file is shorter than its header says; missing pixels read 0
    CloudKeys keys;
    std::array<CloudTop, 3> tops;
};

// Searches and analyses one file. Fails, naming why, when the file cannot be read as a
// Native file, its scene time is not a real time or it lacks channel 7, 9 or 10.
station::Result<CloudFile> analyseCloudFile(const std::filesystem::path& path,
                                            const LimitsOf& limits, bool shortSpan);

// The temperature of every count of a channel (0: no value), as both passes read them.
using TemperatureTable = std::array<double, 1024>;
TemperatureTable temperatureTable(int channel, const ChannelCalibration& calibration);

}  // namespace tesmar::analysis
