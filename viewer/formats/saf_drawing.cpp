/*
 * Turns SAF products into drawing on a satellite picture. Land values pass through the 256-step
 * colour scale and are written straight into the picture's pixels. Ozone observations become
 * circle draw operations, and the caption becomes boxed text operations. `safLimits` builds the
 * whole-number range that both `drawLandProduct` and `drawOzone` divide by, so it comes first.
 * Positions come from the overlay context: land pixels through their grid line and column, ozone
 * dots through longitude and latitude.
 */
#include "viewer/formats/saf_drawing.h"

#include <algorithm>
#include <cmath>

#include "viewer/compose/colour_scale.h"

namespace tesmar::formats {

namespace {

// The caption keeps at most this many trailing characters of the file name.
constexpr std::size_t kCaptionLength = 41;
// Horizontal positions of the file-name box and of the ozone place box, which share one caption
// line.
constexpr int kCaptionX = 100, kPlaceX = 370;
constexpr display::Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

int captionY(int line) {
    return 20 * line + 4;
}

// Truncates toward zero, unlike floor: 2.7 gives 2 and -2.7 gives -2.
int wholePart(double v) {
    return static_cast<int>(std::trunc(v));
}

// A black-on-white text operation at (x, y), marked to be drawn in a box.
display::DrawOp boxedText(int x, int y, std::string text) {
    display::DrawOp op{display::DrawOp::Kind::Text, x, y, 0, 0, kBlack, kWhite, std::move(text)};
    op.boxed = true;
    return op;
}

}  // namespace

// Both limits are truncated toward zero. When they come out equal, the upper is raised by one, so
// safLimits(5.2, 5.9) gives 5..6 and the span is never zero.
SafLimits safLimits(double lower, double upper) {
    SafLimits l{wholePart(lower), wholePart(upper)};
    if (l.upper == l.lower) l.upper = l.lower + 1;
    return l;
}

int drawLandProduct(const LandProduct& p, SafLimits limits, const display::OverlayContext& ctx,
                    display::Image24& picture) {
    // Clips to the smaller of the picture and the context geometry, so a pixel is written only
    // where both cover it.
    const int width = std::min(picture.width, ctx.geometry.width);
    const int height = std::min(picture.height, ctx.geometry.height);
    if (width <= 0 || height <= 0) return 0;
    // The 256 colours once, not one scale look-up per pixel.
    display::Rgb colours[compose::kScaleSteps];
    for (int k = 0; k < compose::kScaleSteps; ++k) colours[k] = compose::roveaz(k);
    const double lower = limits.lower, span = limits.upper - limits.lower;
    int drawn = 0;
    // Rows and columns count from 1, as rawAt and gridAt expect.
    for (int r = 1; r <= p.region.rows; ++r)
        for (int i = 1; i <= p.region.columns; ++i) {
            const auto raw = p.rawAt(r, i);
            if (p.isMissing(raw)) continue;
            // Places the value on a 0..255 scale across the range. With limits 250..300, a value
            // of 275 gives trunc(25 * 255 / 50) = 127. Values below the lower limit give negative
            // steps, and values above the upper give steps past 255.
            const double step = std::trunc((p.value(raw) - lower) * 255.0 / span);
            // The end steps also hold every value beyond the range: neither is drawn.
            if (!(step > 0 && step < 255)) continue;
            const auto grid = p.gridAt(r, i);
            const auto at = display::storedPosition(ctx, grid.line, grid.column);
            // storedPosition may give no position for a grid cell; such cells, and cells outside
            // the clipped area, are skipped.
            if (!at || at->x < 0 || at->y < 0 || at->x >= width || at->y >= height) continue;
            const auto c = colours[static_cast<int>(step)];
            // Each pixel is three bytes, written in red, green, blue order.
            std::uint8_t* px = picture.pixel(at->x, at->y);
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
            ++drawn;
        }
    return drawn;
}

display::DrawList drawOzone(const OzoneProduct& p, SafLimits limits,
                            const display::OverlayContext& ctx) {
    display::DrawList out;
    // At least 1, because safLimits never returns equal limits.
    const double span = limits.upper - limits.lower;
    for (const auto& ob : p.observations) {
        const int whole = wholePart(ob.ozone);
        // The test uses the whole part, so with limits 200..400 an ozone value of 400.9 passes
        // (its whole part is 400). It is then coloured at step 255 by the clamp below, since
        // trunc(200.9 * 255 / 200) = 256.
        if (whole < limits.lower || whole > limits.upper) continue;
        const int k = std::clamp(wholePart((ob.ozone - limits.lower) * 255.0 / span), 0, 255);
        // Longitudes given as 0..360 are folded into -180..180 before projection, so 270 becomes
        // -90.
        const double lon = ob.longitude > 180 ? ob.longitude - 360 : ob.longitude;
        const auto at = display::picturePosition(ctx, lon, ob.latitude);
        if (!at) continue;
        // A dot is dropped only when the box around its position lies wholly outside the
        // geometry's width and height.
        if (at->x + 3 < 0 || at->x - 3 >= ctx.geometry.width || at->y + 3 < 0 ||
            at->y >= ctx.geometry.height)
            continue;
        const auto colour = compose::roveaz(k);
        out.push_back({display::DrawOp::Kind::Circle,
                       at->x - 3,
                       at->y,
                       at->x + 3,
                       at->y + 3,
                       colour,
                       colour,
                       {}});
    }
    return out;
}

display::DrawList safCaption(const std::string& fileName, const OzoneProduct* ozone,
                             int captionLine) {
    // Long names keep their tail: a 50-character name loses its first 9 characters.
    const std::string shown = fileName.size() > kCaptionLength
                                  ? fileName.substr(fileName.size() - kCaptionLength)
                                  : fileName;
    display::DrawList out{boxedText(kCaptionX, captionY(captionLine), shown)};
    // The place shown is that of the last observation, with its longitude folded as in drawOzone
    // and both coordinates cut to whole degrees, e.g. " (-90,45)".
    if (ozone && !ozone->observations.empty()) {
        const auto& last = ozone->observations.back();
        const double lon = last.longitude > 180 ? last.longitude - 360 : last.longitude;
        out.push_back(boxedText(kPlaceX, captionY(captionLine),
                                " (" + std::to_string(wholePart(lon)) + "," +
                                    std::to_string(wholePart(last.latitude)) + ")"));
    }
    return out;
}

}  // namespace tesmar::formats
