#pragma once
// Saving the glass's view: stamped with the picture's line and the place it shows, written as
// a JPEG of quality 95.

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"
#include "viewer/display/overlays.h"
#include "viewer/display/raster.h"
#include "viewer/scene/navigation.h"

namespace tesmar::analysis {

inline constexpr int kGlassJpegQuality = 95;

// The stamp of a saved view: the picture's stamp (prefix, date label, title) and
// " around lonlat= [LON ,LAT]" in whole degrees; without a place (off the Earth's disk) the
// picture's stamp alone.
std::string glassStampText(const std::string& pictureStamp, std::optional<nav::GeoPoint> place);

// A copy of the view with the stamp drawn in black at (5, 2) by `painter` (the picture layer;
// without one the copy is left plain).
display::Image24 stampedGlassView(const display::Image24& view, const std::string& stamp,
                                  const display::MarkPainter& painter);

// The file a save dialog's name stands for: the name itself when it already ends in ".jpg" or
// ".jpeg" (in any case), else the name with ".jpg" added.
std::filesystem::path glassJpegName(const std::filesystem::path& chosen);

// Writes the view as a JPEG under glassJpegName(chosen), through a temporary name: a failed
// save leaves no half file and any earlier file as it was. Gives the file written.
station::Result<std::filesystem::path> saveGlassView(const display::Image24& view,
                                                     const std::filesystem::path& chosen);

}  // namespace tesmar::analysis
