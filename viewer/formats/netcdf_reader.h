#pragma once
// Reading integer variables of a netCDF file as the viewer does: the decode helper opens the
// file with the netCDF library in a process of its own, with a time limit, and answers with
// only the values asked (netCDF-4 is HDF5 underneath, which can crash or hang on a broken
// file). Whatever the helper does, the caller gets the values or a message, never a crash.

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/formats/grib_decoder.h"
#include "viewer/formats/netcdf_answer.h"

namespace tesmar::formats {

// A block of whole rows and columns.
struct NetcdfBlock {
    long firstRow = 0, firstColumn = 0, rows = 0, columns = 0;
};

struct NetcdfRequest {
    std::vector<std::string> variables;              // each must be 2-D, short, ushort or int
    std::optional<std::array<long, 2>> every;        // rows 0, s, 2s, ... and columns 0, t, 2t, ...
    std::optional<NetcdfBlock> block;                // or a block (inside the variable)
    bool extremes = false;                           // the minimum and maximum of every value
    std::chrono::milliseconds limit = kDecodeLimit;  // the helper is killed past it
};

// The variables asked, in order, with their facts and the values asked (none when neither
// `every` nor `block` is set). The failure says why in a line fit for the file's user (without
// the file's name).
station::Result<std::vector<NetcdfVariable>> readNetcdf(const std::filesystem::path& file,
                                                        const NetcdfRequest& request);

// The helper's arguments for a request (after "netcdf FILE").
std::vector<std::string> netcdfArguments(const NetcdfRequest& request);

}  // namespace tesmar::formats
