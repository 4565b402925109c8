#pragma once
// The point of a point tool's command: a place (--lon LON --lat LAT), whose picture is
// centred on it unless --centre says otherwise, or a picture position (--at X Y) on the
// picture that --centre and --scope describe.

#include <CLI/CLI.hpp>
#include <optional>
#include <vector>

#include "common/result.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/display/overlays.h"

namespace tesmar {
class Viewer;
}

namespace tesmar::cli {

struct PointOptions {
    std::vector<double> lon, lat;  // the point, or
    std::vector<int> at;           // its picture position X Y
    bool byPlace() const { return !lon.empty(); }
};

void declarePointOptions(CLI::App& c, PointOptions& p);

// A point tool's subcommand: the picture options of show less the kind, IHS and slice (the tool
// chooses its picture), --centre optional (the point gives it), --out optional, saying what it
// writes, and the point's options.
CLI::App* addPointToolCommand(CLI::App& app, ShowOptions& show, PointOptions& point,
                              const std::string& name, const std::string& description,
                              const std::string& outWhat);

// Before the picture is made: centres it on a place (refused off the Earth's disk), or asks
// for --centre with --at. The exit code of the refusal (its line written), if any.
std::optional<int> preparePoint(ShowOptions& show, const PointOptions& p, const char* command,
                                CommandRun& run);

// On the picture made: the point's picture position, refused outside the picture or off the
// Earth's disk.
station::Result<display::PicturePoint> pointOnPicture(Viewer& v, const PointOptions& p);

}  // namespace tesmar::cli
