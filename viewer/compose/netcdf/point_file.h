#pragma once
// The netCDF writer of the temperature files, a module of its own: netCDF (and the HDF5
// libraries behind it) load only when a program writes such a file.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "common/result.h"
#include "viewer/compose/netcdf_export.h"

namespace tesmar::compose {

// Everything the file holds, its texts already formatted.
struct PointFile {
    std::span<const ExportPoint> points;
    std::string title, source;
    std::string coverageStart, coverageEnd;  // empty: not known
    std::string history;
    std::optional<double> time;  // the points' scene time, UTC epoch seconds
};

using WritePointFile = station::Result<std::filesystem::path> (*)(const std::filesystem::path& file,
                                                                  const PointFile& content);

inline constexpr const char* kNetcdfModule = "tesmar-netcdf.so";
inline constexpr const char* kNetcdfWriterSymbol = "tesmar_netcdf_point_file_writer";

}  // namespace tesmar::compose

// The module's one entry point.
extern "C" tesmar::compose::WritePointFile tesmar_netcdf_point_file_writer();
