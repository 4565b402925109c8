#pragma once
// Contours on the displayed picture: where the tracer's points land (the overlays' own
// mapping), and the marks the picture layer paints for them.

#include "viewer/display/overlays.h"
#include "viewer/formats/contour_tracer.h"

namespace tesmar::formats {

// The picture of `ctx` as the tracer sees it: points placed by `display::picturePosition`, the
// picture's size, HRV or not, and the scene's sub-satellite longitude for the limb test. The
// scene, window and zoom state `ctx` refers to must outlive the result.
ContourPicture contourPicture(const display::OverlayContext& ctx);

// The pen the calling window chose.
struct ContourPen {
    display::Rgb colour{0, 0, 255};
    int width = 1;
};

// Dashes of a dashed level, in picture pixels along its lines.
inline constexpr int kDashLength = 6;
inline constexpr int kDashGap = 4;

// Lines from each drawn point to the one before it in the pen's colour and width (a dashed
// level as its dashes, one Line each, the pattern running on along a contour until the pen is
// lifted), then the labels as texts in the pen's colour, top-left at the contour's start.
display::DrawList contourDrawList(const ContourSet& set, const ContourPen& pen);

}  // namespace tesmar::formats
