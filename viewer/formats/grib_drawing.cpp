/*
 * drawGribField turns one decoded message into draw ops: a caption, then the field laid out in the
 * shown scan sense, drawn as discs or contours between its limits, then a closing caption. When
 * there is a reason not to draw, it returns early with `why` set and only the first caption.
 * drawFires writes a boxed caption, then the fire squares. Both advance the caller's captionLine
 * before each caption they write.
 */
#include "viewer/formats/grib_drawing.h"

#include "viewer/formats/contour_drawing.h"
#include "viewer/formats/contour_grid.h"

namespace tesmar::formats {

namespace {
// Marks off the picture are left out, so their count tells what is seen.
std::optional<display::PicturePoint> onPicture(const display::OverlayContext& ctx,
                                               std::optional<display::PicturePoint> p) {
    // Only points inside 0..width-1 by 0..height-1 are kept.
    if (!p || p->x < 0 || p->y < 0 || p->x >= ctx.geometry.width || p->y >= ctx.geometry.height) return {};
    return p;
}
}  // namespace

GribDrawing drawGribField(const DecodedMessage& d, const GribSettings& s, ScanSense shown, bool osi,
                          const display::OverlayContext& ctx, int& captionLine, const LabelDraw& draw) {
    GribDrawing out;
    // The first caption is pushed even when nothing else is drawn.
    out.marks.push_back(captionBefore(s.caption, d.facts.index, s.colour, ++captionLine));
    if (!d.field) {
        out.why = "this message holds no latitude/longitude field";
        return out;
    }
    // The field is flipped when the shown scan sense differs from the message's own.
    const DegreeField field = laidOut(*d.field, shown, ScanSense::of(d.facts));
    out.info = infoLine(d.facts, field.box, osi);
    out.field = fieldExtremes(field);
    out.limits = drawingLimits(s, out.field);
    // With fixed limits, the fields keep the text as typed; otherwise they show the field's
    // extremes in limitText's form.
    if (s.fixLimits) {
        out.lower = s.lower;
        out.upper = s.upper;
    } else {
        out.lower = limitText(out.field.min);
        out.upper = limitText(out.field.max);
    }
    // drawingLimits is unset only when the fixed texts do not parse.
    if (!out.limits) {
        out.why = "the limits are not numbers";
        return out;
    }
    if (!out.limits->drawable()) {
        out.why = "the field holds one value only: there is nothing to scale";
        // Clearing limits here keeps the rule that unset limits mean nothing was drawn.
        out.limits.reset();
        return out;
    }
    const auto [min, max] = *out.limits;
    if (s.lined) {
        const ContourGrid grid = linedGrid(field, min, max);
        ContourRequest request;
        request.nlin = s.levels;
        request.sparse = s.sparse;
        request.lastDigits = s.lastDigits;
        // OSI files go through body and others through body_gr, with the same grid, request,
        // picture and label drawer.
        const auto set = osi ? body(grid, request, contourPicture(ctx), draw)
                             : body_gr(grid, request, contourPicture(ctx), draw);
        const auto lines = contourDrawList(set, {s.colour, s.width});
        out.marks.insert(out.marks.end(), lines.begin(), lines.end());
        out.contours = set;
    } else {
        // The placer returns nothing for a node off the picture, so discs counts only visible
        // discs.
        const auto discs = dottedMarks(field, min, max, false, [&ctx](double lon, double lat) {
            return onPicture(ctx, display::picturePosition(ctx, lon, lat));
        });
        out.discs = static_cast<int>(discs.size());
        out.marks.insert(out.marks.end(), discs.begin(), discs.end());
    }
    // The closing caption is written only after something has been drawn.
    out.marks.push_back(captionAfter(s.caption, d.facts, ++captionLine));
    return out;
}

display::DrawList drawFires(const DecodedMessage& d, const std::string& caption, const display::OverlayContext& ctx,
                            int& captionLine) {
    display::DrawList out;
    // The caption starts from captionBefore for its position, then its text is replaced by the
    // caption alone, without the index, in black on a white box.
    display::DrawOp text = captionBefore(caption, d.facts.index, {0, 0, 0}, ++captionLine);
    text.text = caption;
    text.fill = {255, 255, 255};
    text.boxed = true;
    out.push_back(text);
    const auto squares =
        fireMarks(d.fires, [&ctx](int line, int column) { return onPicture(ctx, display::storedPosition(ctx, line, column)); });
    out.insert(out.end(), squares.begin(), squares.end());
    return out;
}

}  // namespace tesmar::formats
