#pragma once
// What the sun tools draw: the sub-solar and glint marks on the picture, and the Sun tracker's
// map (the full disk at 1/8 of the grid, 462 pixels square, east to the right, north up) with
// coast lines and the marks of a track over it.

#include <vector>

#include "viewer/analysis/sun_glint.h"
#include "viewer/display/overlay_files.h"
#include "viewer/display/overlays.h"
#include "viewer/display/raster.h"

namespace tesmar::analysis {

// The glint tool's two marks on the picture (the sub-solar point yellow, then the glint cyan,
// each where it lies on the disk) and where the glint falls.
struct GlintMarks {
    display::DrawList marks;
    std::optional<display::PicturePoint> glint;     // its picture pixel, when on the disk
    std::optional<nav::GridPoint> glintGrid;        // its VIS/IR grid position
    bool glintInside = false;                       // the pixel lies within the picture
};
GlintMarks glintMarks(const Glint& g, const display::OverlayContext& ctx);

inline constexpr int kTrackMapSize = 462;

// The map of the disk seen from 0 degrees: space light grey, the disk white, coast lines black.
display::Image24 sunTrackBaseMap(const std::vector<display::Polyline>& coast);

// Where a track point falls: its grid position by the VIS/IR conversion of the satellite at
// `nav`, and the map pixel; empty when the point has no grid position.
struct TrackPlace {
    nav::GridPoint grid;
    MapPoint map;
};
std::optional<TrackPlace> trackPlace(const SunTrackPoint& p, const nav::Context& nav);

// The marks of a track: the hour written at each full hour, a small red square at the other
// quarters.
display::DrawList sunTrackMarks(const SunTrack& track, const nav::Context& nav);

}  // namespace tesmar::analysis
