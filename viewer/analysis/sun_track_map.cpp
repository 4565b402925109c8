/*
 * Turns glint and sun-track results into drawings. glintMarks places the sub-solar and glint marks
 * on the picture through the overlay context. sunTrackBaseMap paints the disk and its coast lines
 * into a 462-pixel image, using one default-constructed navigation context. trackPlace and
 * sunTrackMarks take each track point to the VIS/IR grid and then to a map pixel through
 * trackMapPoint, the same mapping the coast lines use.
 */
#include "viewer/analysis/sun_track_map.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace tesmar::analysis {

namespace {

// Sets one pixel black; points off the image are dropped, so lines and coast points may run past
// the edges.
void plot(display::Image24& map, int x, int y) {
    if (x < 0 || y < 0 || x >= map.width || y >= map.height) return;
    auto* px = map.pixel(x, y);
    px[0] = px[1] = px[2] = 0;
}

// Bresenham's line, both ends included: err holds the combined x and y error, and a diagonal step
// takes both branches below.
void line(display::Image24& map, MapPoint a, MapPoint b) {
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    for (int err = dx + dy;;) {
        plot(map, a.x, a.y);
        if (a.x == b.x && a.y == b.y) return;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, a.x += sx;
        if (e2 <= dx) err += dx, a.y += sy;
    }
}

// A filled ellipse 13 by 11 pixels around the point.
display::DrawOp glintMark(display::PicturePoint p, display::Rgb colour) {
    display::DrawOp op;
    op.kind = display::DrawOp::Kind::Circle;
    op.x1 = p.x - 6;
    op.y1 = p.y - 5;
    op.x2 = p.x + 6;
    op.y2 = p.y + 5;
    op.pen = op.fill = colour;
    return op;
}

}  // namespace

GlintMarks glintMarks(const Glint& g, const display::OverlayContext& ctx) {
    GlintMarks out;
    // Without glint geometry there are no marks and no glint position at all.
    if (!g.possible) return out;
    if (const auto at = display::picturePosition(ctx, g.subsolar.lon, g.subsolar.lat))
        out.marks.push_back(glintMark(*at, {255, 255, 0}));
    out.glint = display::picturePosition(ctx, g.glint.lon, g.glint.lat);
    out.glintGrid = nav::geoToVisIr(g.glint.lon, g.glint.lat, ctx.nav);
    if (out.glint) {
        out.marks.push_back(glintMark(*out.glint, {0, 255, 255}));
        // A picture position can lie outside the picture, so it is checked against the geometry's
        // size.
        out.glintInside = out.glint->x >= 0 && out.glint->y >= 0 && out.glint->x < ctx.geometry.width &&
                          out.glint->y < ctx.geometry.height;
    }
    return out;
}

display::Image24 sunTrackBaseMap(const std::vector<display::Polyline>& coast) {
    display::Image24 map(kTrackMapSize, kTrackMapSize);
    const nav::Context atZero{};
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            // The grid cell at the centre of the map pixel, the inverse of trackMapPoint.
            const int line = static_cast<int>((kTrackMapSize - y - 0.5) * 8);
            const int column = static_cast<int>((kTrackMapSize - x - 0.5) * 8);
            // A cell with a geographic position, on the disk, is white; space is light grey.
            const std::uint8_t v = nav::lintogeo(line, column, atZero) ? 255 : 220;
            auto* px = map.pixel(x, y);
            px[0] = px[1] = px[2] = v;
        }
    for (const auto& polyline : coast) {
        std::optional<MapPoint> previous;
        for (const auto& p : polyline) {
            const auto at = nav::geoToVisIr(p.lon, p.lat, atZero);
            if (!at) {
                // A point off the disk breaks the polyline, so the next visible point starts a new
                // piece.
                previous.reset();
                continue;
            }
            const MapPoint m = trackMapPoint(*at);
            // A line that jumps across the map joins two pieces that are not neighbours.
            if (previous && std::abs(previous->x - m.x) < 40 && std::abs(previous->y - m.y) < 40)
                line(map, *previous, m);
            else
                plot(map, m.x, m.y);
            previous = m;
        }
    }
    return map;
}

std::optional<TrackPlace> trackPlace(const SunTrackPoint& p, const nav::Context& nav) {
    const auto at = nav::geoToVisIr(p.lon, p.lat, nav);
    // Both a point off the disk and a grid line below 1 count as no place, so neither gets a mark.
    if (!at || at->line < 1) return std::nullopt;
    return TrackPlace{*at, trackMapPoint(*at)};
}

display::DrawList sunTrackMarks(const SunTrack& track, const nav::Context& nav) {
    display::DrawList marks;
    for (const auto& p : track.points) {
        const auto place = trackPlace(p, nav);
        if (!place) continue;
        const auto [x, y] = place->map;
        display::DrawOp op;
        // Every fourth step is a full hour and is written as its hour; for example, step 36 writes
        // 9.
        if (p.step % 4 == 0) {
            op.kind = display::DrawOp::Kind::Text;
            op.x1 = x;
            op.y1 = y;
            op.text = std::to_string(p.step / 4);
        } else {
            op.kind = display::DrawOp::Kind::Square;
            // A 4 by 4 square from one pixel up-left to two pixels down-right of the point.
            op.x1 = x - 1;
            op.y1 = y - 1;
            op.x2 = x + 2;
            op.y2 = y + 2;
            op.pen = op.fill = {255, 0, 0};
        }
        marks.push_back(op);
    }
    return marks;
}

}  // namespace tesmar::analysis
