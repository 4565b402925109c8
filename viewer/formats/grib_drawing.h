#pragma once
// One decoded GRIB message drawn over the picture as the GRIB display and the Fire window draw
// it: captions, then discs or contour lines of the field, or the fire squares. The desktop and
// the commands both draw through here and only present the result.

#include <optional>
#include <string>

#include "viewer/display/overlays.h"
#include "viewer/formats/contour_labels.h"
#include "viewer/formats/contour_tracer.h"
#include "viewer/formats/grib_answer.h"
#include "viewer/formats/grib_overlay.h"

namespace tesmar::formats {

struct GribDrawing {
    display::DrawList marks;           // in drawing order: caption, field, caption
    Extremes field;                    // the field's own extremes
    std::optional<Extremes> limits;    // those the drawing used; unset when nothing was drawn
    std::string lower, upper;          // what the limit fields show afterwards
    std::string info;                  // the INFO line
    int discs = 0;                     // dotted mode
    std::optional<ContourSet> contours;  // lined mode
    std::string why;                   // why the field was not drawn; empty when it was
};

// The field of `d` laid out in `shown` scan sense. `captionLine` is the viewer's caption
// counter: one more before each caption written. OSI SAF files (by name) draw their contours
// with the point-data labels and at most 30 levels.
GribDrawing drawGribField(const DecodedMessage& d, const GribSettings& s, ScanSense shown, bool osi,
                          const display::OverlayContext& ctx, int& captionLine, const LabelDraw& draw);

// The fires of `d` as outlined squares, after the caption.
display::DrawList drawFires(const DecodedMessage& d, const std::string& caption, const display::OverlayContext& ctx,
                            int& captionLine);

}  // namespace tesmar::formats
