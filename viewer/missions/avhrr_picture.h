#pragma once
// The polar window's picture of an AVHRR pass: the composite of three channels drawn and
// stretched, with, for EPS products, where Metop is predicted to be at the image time and
// the north arrow.

#include <filesystem>
#include <optional>
#include <vector>

#include "common/result.h"
#include "viewer/display/overlays.h"
#include "viewer/missions/avhrr_pass.h"
#include "viewer/missions/metop_orbit.h"

namespace tesmar::missions {

struct AvhrrRequest {
    std::vector<std::filesystem::path> files;
    AvhrrSettings settings;
    std::optional<bool> descending;  // forced; else EPS from the orbit's phase, HRPT ascending
    int contrast = 0;                // the main window's contrast level, -2 .. 4
    bool stretch = true;             // false: the raster's values as they are
    std::filesystem::path station;   // of heave.txt
    std::optional<CivilTime> now;    // for the reference crossing's age; empty: the clock's
};

struct SatellitePosition {
    MetopPosition at;
    CivilTime imageTime;
    bool imageTimeFallback = false;  // the name's time was not a time: the fixed one was used
    CivilTime equatorCrossing;
    std::string equatorCrossingWarning;
    double equatorCrossingAgeDays = 0;
    bool equatorCrossingStale = false;
    int markerLine = 0, markerColumn = 0;  // on the MSG grid; 0 when MSG does not see it
};

struct AvhrrPicture {
    AvhrrPass pass;
    AvhrrDrawn drawn;
    std::string label;
    bool descending = false;
    display::Image24 picture;
    std::optional<SatellitePosition> position;  // EPS only
    display::DrawList northArrow;               // EPS only, red, at (40, 40)
};

station::Result<AvhrrPicture> avhrrDisplay(const AvhrrRequest& request, display::Raster& g);

// The position label of the polar window: "lon= ...   lat= ...   sun zenith= ...".
std::string positionLabel(const MetopPosition& p);

// The staleness message of the equator-crossing window.
std::string staleEquatorCrossingMessage(double ageDays);

}  // namespace tesmar::missions
