#pragma once
// Where the scatter of the picture on screen takes its square, and where a chart selection's
// cells light up on it. The square always lies on the VIS/IR grid: on an unzoomed VIS/IR
// picture it is the picture's own cells; on a zoomed one, the unzoomed cells around the one
// under the click; on an HRV picture, the VIS/IR pixels around the one under the clicked HRV
// pixel, every stored pixel counting (scope 1). The highlight maps each selected cell back
// through the same geometry and zoom, so it covers exactly the pixels showing that cell.

#include <optional>
#include <vector>

#include "common/result.h"
#include "viewer/analysis/scatter.h"
#include "viewer/display/overlays.h"

namespace tesmar::analysis {

struct ScatterPlace {
    DataWindow window;                  // the VIS/IR grid the square is sampled on
    display::PictureGeometry geometry;  // its cells as an unzoomed VIS/IR picture
    display::PicturePoint centre;       // the cell under the click
};

// The place of a click at picture pixel (x, y); empty when the click lies outside the picture
// or, on an HRV picture, over no stored VIS/IR pixel.
std::optional<ScatterPlace> scatterPlace(const display::OverlayContext& picture, int x, int y,
                                         int radius);

// The context the square's counts are read and sampled through.
inline display::OverlayContext placeContext(const display::OverlayContext& picture,
                                            const ScatterPlace& place) {
    return {picture.scene, place.window, place.geometry, false, picture.nav, nullptr};
}

// The picture pixels that show a sample's cell: one on an unzoomed VIS/IR picture, the
// zoom's block of it on a zoomed one, three by three HRV pixels (each enlarged by the zoom)
// on an HRV picture; clipped to the picture.
std::vector<display::PicturePoint> highlightPixels(const display::OverlayContext& picture,
                                                   const ScatterSample& s);

// One scatter of the picture on screen: where it sampled, and what.
struct ScatterRun {
    ScatterPlace place;
    CellSquare square;  // on the place's cells
    std::vector<ScatterSample> samples;
    ScatterStatistics stats;
    bool incomplete = false;  // the file ended early: its missing lines read 0
};
// Reads the square around a click at picture pixel (x, y) from the file and samples it.
// Refused for a channel the file lacks and a click over no stored pixel.
station::Result<ScatterRun> runScatter(const display::OverlayContext& picture,
                                       ScatterChannels channels, int x, int y, int radius);

// The red outline of the sampled square on the picture: around the pixels showing its
// cells, clipped to the picture; empty when none of them is on it.
std::optional<display::DrawOp> squareOutline(const display::OverlayContext& picture,
                                             const ScatterRun& run);

}  // namespace tesmar::analysis
