/*
 * Turns a traced ContourSet into draw operations for the picture layer. contourPicture captures
 * the overlay context, so the tracer places geographic points with the overlays' own mapping.
 * contourDrawList then walks each level's contours, joining consecutive placed points with Line
 * ops (cut into dashes on dashed levels), and adds one Text op for each labelled contour after
 * that level's lines.
 */
#include "viewer/formats/contour_drawing.h"

#include <algorithm>
#include <cmath>

namespace tesmar::formats {

namespace {

using display::DrawOp;
using display::PicturePoint;

// Ends are rounded to the nearest pixel, and the width is kept at least 1.
DrawOp lineOp(double x1, double y1, double x2, double y2, const ContourPen& pen) {
    DrawOp op;
    op.kind = DrawOp::Kind::Line;
    op.x1 = static_cast<int>(std::lround(x1));
    op.y1 = static_cast<int>(std::lround(y1));
    op.x2 = static_cast<int>(std::lround(x2));
    op.y2 = static_cast<int>(std::lround(y2));
    op.pen = op.fill = pen.colour;
    op.width = std::max(pen.width, 1);
    return op;
}

// Cuts a segment into the dashes of the pattern, `phase` being how far into the pattern
// (dash then gap) the segment starts; returns the phase where it ends.
double dashes(PicturePoint a, PicturePoint b, double phase, const ContourPen& pen,
              display::DrawList& out) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    constexpr double kPeriod = kDashLength + kDashGap;
    // Example with period 10: a segment of length 15 from phase 0 draws 0–6 and 10–15 and returns
    // 5, so the next segment starts one pixel before its dash ends. A zero-length segment draws
    // nothing and keeps the phase.
    double s = 0;
    while (s < length) {
        const double inPeriod = std::fmod(phase + s, kPeriod);
        const bool inDash = inPeriod < kDashLength;
        // Always a step forward, however the rounding of the pattern position falls.
        const double rest = std::max(inDash ? kDashLength - inPeriod : kPeriod - inPeriod, 1e-6);
        const double end = std::min(length, s + rest);
        if (inDash)
            out.push_back(lineOp(a.x + dx * s / length, a.y + dy * s / length,
                                 a.x + dx * end / length, a.y + dy * end / length, pen));
        s = end;
    }
    return std::fmod(phase + length, kPeriod);
}

}  // namespace

ContourPicture contourPicture(const display::OverlayContext& ctx) {
    ContourPicture p;
    // The context is copied into the closure, but what it refers to is not.
    p.place = [ctx](nav::GeoPoint g) { return display::picturePosition(ctx, g.lon, g.lat); };
    p.width = ctx.geometry.width;
    p.height = ctx.geometry.height;
    p.hrv = ctx.hrv;
    p.subSatelliteLon = ctx.nav.lonShift;
    return p;
}

display::DrawList contourDrawList(const ContourSet& set, const ContourPen& pen) {
    display::DrawList out;
    for (const auto& level : set.levels) {
        for (const auto& contour : level.contours) {
            double phase = 0;
            const ContourPoint* previous = nullptr;
            for (const auto& point : contour.points) {
                // A segment is drawn only when this point continues a line and both ends have a
                // picture position; a point off the picture breaks the run.
                if (point.line && previous && previous->picture && point.picture) {
                    const PicturePoint a = *previous->picture, b = *point.picture;
                    if (level.dashed)
                        phase = dashes(a, b, phase, pen, out);
                    else if (a.x != b.x || a.y != b.y)
                        out.push_back(lineOp(a.x, a.y, b.x, b.y, pen));
                } else {
                    phase = 0;  // the pen was lifted or moved: a new run of dashes
                }
                previous = &point;
            }
        }
        // Labels come after all lines of their level, so they lie on top of them.
        for (const auto& contour : level.contours) {
            if (!contour.label) continue;
            DrawOp text;
            text.kind = DrawOp::Kind::Text;
            text.x1 = contour.label->x;
            text.y1 = contour.label->y;
            text.pen = text.fill = pen.colour;
            text.text = level.label;
            out.push_back(text);
        }
    }
    return out;
}

}  // namespace tesmar::formats
