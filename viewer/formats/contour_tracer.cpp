/*
 * Traces each contour level through the box of a whole-degree grid and returns every contour as
 * geographic crossings, with their picture positions asked of the caller. traceContours clamps the
 * box, picks the levels by the driver's rule, and runs one LevelWalk per level. Each walk first
 * circles the box border and then scans the inside. A contour starts wherever a node with data
 * lies below the level and its northern or eastern neighbour lies at or above it. All levels share
 * one array of edge marks, cleared inside the box at the start of each level, and a crossed edge
 * is marked so the inside scan does not trace it again.
 */
#include "viewer/formats/contour_tracer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace tesmar::formats {

namespace {

// Earth radius in km; contourPointVisible divides the satellite's distance by it.
constexpr double kEarthRadius = 6378.0;
constexpr double kToRad = std::numbers::pi / 180.0;

// Saturates to the int range, so a level k * inter + pdinit computed in 64 bits reads as the int
// limit instead of wrapping.
int clampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

struct Node {
    int lat = 0, lon = 0;
    // Equality is how a walk sees the box edge: neighbour() then returns the node itself.
    bool operator==(const Node&) const = default;
};

// Walking directions: 1 north, 2 east, 3 south, 4 west.
int reversed(int dir) {
    // Swaps 1 and 3, and 2 and 4: (1 + 1) % 4 + 1 = 3 and (4 + 1) % 4 + 1 = 2.
    return (dir + 1) % 4 + 1;
}
int turnedLeft(int dir) {
    // A quarter turn anticlockwise: north to west, east to north.
    return dir == 1 ? 4 : dir - 1;
}
int turnedRight(int dir) {
    // A quarter turn clockwise: 1 to 2, 4 to 1.
    return dir % 4 + 1;
}

struct Levels {
    int nlin = 0, inter = 0, pdinit = 0;
};

// An nlin below 1, or a FieldRange spacing that is not finite or exceeds 1e9, gives nlin 0, and
// traceContours then traces nothing.
Levels levelsOf(const ContourDriver& d, const ContourRequest& r, const ContourGrid& g) {
    switch (d.levels) {
        case LevelRule::Even: {
            const int nlin = d.maxLevels > 0 ? std::min(r.nlin, d.maxLevels) : r.nlin;
            if (nlin < 1) return {};
            // Example: nlin 16 gives inter trunc(63.5) = 63 and pdinit 31, so the levels 31, 94,
            // ..., 976 stay inside 0..1000.
            const int inter = static_cast<int>(1000.0 / nlin + 1.0);
            return {nlin, inter, inter / 2};
        }
        case LevelRule::FieldRange: {
            if (r.nlin < 1) return {};
            // Example: damin 200, damax 500 and nlin 10 give inter 30 and pdinit trunc(15 + 200) =
            // 215; the 1e9 bound keeps both inside int before the casts.
            const double inter = std::nearbyint((g.damax - g.damin) / r.nlin);
            const double pdinit = std::trunc(inter / 2.0 + g.damin);
            if (!std::isfinite(inter) || !std::isfinite(pdinit) || std::fabs(inter) > 1e9 ||
                std::fabs(pdinit) > 1e9)
                return {};
            return {r.nlin, static_cast<int>(inter), static_cast<int>(pdinit)};
        }
        case LevelRule::Caller:
            // The caller's values pass unchecked, except that nlin is floored at 0.
            return {std::max(r.nlin, 0), r.inter, r.pdinit};
    }
    return {};
}

// The walk of one level through the box. `tr` holds the two edge marks of every grid node:
// mark 1 the edge to the northern neighbour, mark 2 the edge to the eastern one; -1 once an
// edge has been crossed or is closed.
class LevelWalk {
  public:
    LevelWalk(const ContourGrid& grid, const ContourDriver& driver, const ContourRequest& request,
              const ContourPicture& picture, const LabelDraw& draw, std::vector<std::int8_t>& tr,
              ContourLevel& out)
        : grid_(grid),
          driver_(driver),
          request_(request),
          picture_(picture),
          draw_(draw),
          tr_(tr),
          out_(out) {}

    void run(int per, std::int64_t stepLimit) {
        stepLimit_ = stepLimit;
        const int imin = grid_.imin, imax = grid_.imax, jmin = grid_.jmin, jmax = grid_.jmax;
        for (int lat = imin; lat <= imax; ++lat)
            for (int lon = jmin; lon <= jmax; ++lon) mark({lat, lon}, 1) = mark({lat, lon}, 2) = 0;
        // Edges that lead out of the box.
        for (int lat = imin; lat <= imax; ++lat) mark({lat, jmax}, 2) = -1;
        for (int lon = jmin; lon <= jmax; ++lon) mark({imax, lon}, 1) = -1;

        // Around the border, north along the west side first: contours that enter the box.
        Node p1{imin, jmin};
        // At each corner neighbour() returns the node itself and the loop turns right, so the walk
        // runs north, east, south and west around the box.
        int dir = 1;
        Node p2 = neighbour(p1, dir);
        // For the derived rules per is the border's length in steps, so the walk closes the
        // circuit and then goes 30 steps past its starting corner.
        for (std::int64_t step = 0; step < static_cast<std::int64_t>(per) + 30; ++step) {
            if (starts(p1, p2)) trace(p1, p2, dir);
            p1 = p2;
            p2 = neighbour(p1, dir);
            // At most four turns are needed, since a box with extent both ways has a neighbour in
            // some direction.
            for (int turn = 0; turn < 4 && p2 == p1; ++turn) {
                dir = turnedRight(dir);
                p2 = neighbour(p1, dir);
            }
        }

        // The border is done: contours of the inside stop when they reach it.
        for (int lon = jmin; lon <= jmax; ++lon) mark({imin, lon}, 2) = mark({imax, lon}, 2) = -1;
        // Closing the border edges keeps the inside scan from starting on them, and an inside walk
        // that crosses one stops there.
        for (int lat = imin; lat <= imax; ++lat) mark({lat, jmin}, 1) = mark({lat, jmax}, 1) = -1;

        for (int lat = imin; lat <= imax; ++lat)
            for (int lon = jmin; lon <= jmax; ++lon)
                for (int m : {1, 2}) {
                    const Node p{lat, lon};
                    // An edge marked -1 was crossed by an earlier walk of this level or lies on
                    // the border.
                    if (mark(p, m) == -1) continue;
                    // Marks 1 and 2 double as directions north and east, so q is the node across
                    // the edge the mark stands for.
                    const Node q = neighbour(p, m);
                    if (starts(p, q)) trace(p, q, m);
                }
    }

  private:
    // No bounds check here: traceContours clamps the box into the grid before any walk reads a
    // node.
    int value(Node n) const { return grid_.pof[ContourGrid::index(n.lat, n.lon)]; }
    std::int8_t& mark(Node n, int m) {
        // Mark m of a node sits at tr[2 * index + m - 1].
        return tr_[2 * ContourGrid::index(n.lat, n.lon) + static_cast<std::size_t>(m - 1)];
    }
    // The neighbour in a direction, held inside the box (so at its edge, the node itself).
    Node neighbour(Node n, int dir) const {
        switch (dir) {
            case 1:
                n.lat = std::min(n.lat + 1, grid_.imax);
                break;
            case 2:
                n.lon = std::min(n.lon + 1, grid_.jmax);
                break;
            case 3:
                n.lat = std::max(n.lat - 1, grid_.imin);
                break;
            default:
                n.lon = std::max(n.lon - 1, grid_.jmin);
                break;
        }
        return n;
    }
    bool straddles(Node p1, Node p2) const {
        const int pd = out_.level;
        // This also means value(p2) > value(p1), so crossing() never divides by zero.
        return value(p1) < pd && pd <= value(p2);
    }
    // A node without data never starts a contour, even where the field really is 0.
    bool starts(Node p1, Node p2) const { return value(p1) != 0 && straddles(p1, p2); }

    nav::GeoPoint crossing(Node p1, Node p2) const {
        // In doubles: coded values of a product can be far apart.
        const double v1 = value(p1), v2 = value(p2);
        // Example: values 20 and 80 at level 35 give alfa 0.25, so the crossing from lat 10, lon 5
        // north to lat 11 lies at lat 10.25.
        const double alfa = (out_.level - v1) / (v2 - v1);
        // (1 - alfa) * a + alfa * b, written so a coordinate both nodes share stays exact.
        return {p1.lon + alfa * (p2.lon - p1.lon), p1.lat + alfa * (p2.lat - p1.lat)};
    }

    std::optional<display::PicturePoint> place(nav::GeoPoint p) const {
        if (!picture_.place) return std::nullopt;
        return picture_.place(p);
    }
    bool insidePicture(display::PicturePoint p) const {
        return p.x >= 0 && p.y >= 0 && p.x < picture_.width && p.y < picture_.height;
    }

    void trace(Node p1, Node p2, int dir) {
        Contour& c = out_.contours.emplace_back();
        penDown_ = false;
        const nav::GeoPoint start = crossing(p1, p2);
        auto at = place(start);
        // A start dropped here stays in the contour as a geographic point with no picture position
        // and no label, and the pen starts up.
        if (at && driver_.startInsideDisplay && !picture_.hrv && !insidePicture(*at)) at.reset();
        if (at) {
            const bool every = picture_.hrv && driver_.labelEveryHrvStart;
            // sparse is taken as at least 1; with sparse 4 a start is labelled when the draw over
            // 0..3 gives 0.
            if (every || !draw_ || draw_(std::max(request_.sparse, 1)) == 0) c.label = at;
            penDown_ = true;
        }
        c.points.push_back({start, at, false});

        std::int64_t co2 = 0;
        bool entr = true;
        // co2 counts every step, with or without a crossing, so a walk ends after stepLimit steps
        // even if it never meets a closed edge.
        while (entr && co2 < stepLimit_) {
            // No crossing on this edge: the walk moves onto p2 and turns left to try the next
            // edge, and reaching the box edge ends the contour.
            if (!straddles(p1, p2)) {
                ++co2;
                p1 = p2;
                dir = turnedLeft(dir);
                p2 = neighbour(p1, dir);
                if (p2 == p1) break;
                continue;
            }
            drawTo(c, crossing(p1, p2));
            // The edge just crossed, kept by the node at its southern or western end.
            std::int8_t& edge = dir <= 2 ? mark(p1, dir) : mark(p2, dir - 2);
            // A closed edge means the contour came back to a crossing or reached the border; it is
            // drawn to and then the walk stops.
            if (edge == -1) entr = false;
            edge = -1;
            p1 = p2;
            // Turning round makes p2 the node just left, so the next test finds no crossing and
            // the walk pivots on it.
            dir = reversed(dir);
            p2 = neighbour(p1, dir);
            ++co2;
        }
    }

    void drawTo(Contour& c, nav::GeoPoint p) {
        // Unless the picture is HRV, a point also needs the limb test and, while the pen is down,
        // a place inside the picture; otherwise it keeps no position and lifts the pen.
        auto at = place(p);
        bool drawn = at.has_value();
        if (drawn && !picture_.hrv) {
            drawn = contourPointVisible(p, picture_.subSatelliteLon, picture_.h) &&
                    (!penDown_ || insidePicture(*at));
        }
        if (!drawn) at.reset();
        ContourPoint& last = c.points.back();
        if (last.geo.lon == p.lon && last.geo.lat == p.lat) {
            // The walk's first crossing is the start again: a line of no length.
            last.picture = at;
        } else {
            c.points.push_back({p, at, drawn && penDown_});
        }
        penDown_ = drawn;
    }

    const ContourGrid& grid_;
    const ContourDriver& driver_;
    const ContourRequest& request_;
    const ContourPicture& picture_;
    const LabelDraw& draw_;
    std::vector<std::int8_t>& tr_;
    ContourLevel& out_;
    std::int64_t stepLimit_ = 0;
    bool penDown_ = false;
};

}  // namespace

// Example with h / 6378 = 6.6 on the sub-satellite meridian: latitude 80 gives 0.174 x 6.6, about
// 1.15, and is visible; latitude 82 gives about 0.92 and is not.
bool contourPointVisible(nav::GeoPoint p, double subSatelliteLon, double h) {
    return std::cos(p.lat * kToRad) * (h / kEarthRadius) *
               std::cos((p.lon - subSatelliteLon) * kToRad) >
           1.0;
}

ContourSet traceContours(const ContourGrid& input, const ContourDriver& driver,
                         const ContourRequest& request, const ContourPicture& picture,
                         const LabelDraw& draw) {
    ContourSet set;
    // A box reaching past the grid is held to it, so no node outside is ever read or marked.
    ContourGrid grid = input;
    grid.imin = std::clamp(grid.imin, -90, 90);
    grid.imax = std::clamp(grid.imax, -90, 90);
    grid.jmin = std::clamp(grid.jmin, -180, 180);
    grid.jmax = std::clamp(grid.jmax, -180, 180);
    // index() assumes exactly 181 x 361 nodes.
    if (grid.pof.size() != static_cast<std::size_t>(kContourRows) * kContourColumns) return set;
    // A box one row or one column wide, or inverted, traces nothing.
    if (!(grid.imin < grid.imax && grid.jmin < grid.jmax)) return set;

    const Levels lv = levelsOf(driver, request, grid);
    if (lv.nlin < 1) return set;
    set.nlin = lv.nlin;
    set.inter = lv.inter;
    set.pdinit = lv.pdinit;
    // Example: a box of lat -10..10 and lon 0..30 gives per 2 x (40 - (-10)) = 100, so a GRIB
    // walk, with stepFactor 3, ends after 300 steps.
    set.per = driver.levels == LevelRule::Caller
                  ? std::max(request.per, 0)
                  : 2 * ((grid.jmax + grid.imax) - (grid.jmin + grid.imin));
    // The cast comes before the product, so it is formed in 64 bits.
    const std::int64_t stepLimit = static_cast<std::int64_t>(driver.stepFactor) * set.per;

    // Allocated once for the whole grid; each level's run clears the marks in the box.
    std::vector<std::int8_t> tr(2 * grid.pof.size(), 0);
    for (int k = 0; k < lv.nlin; ++k) {
        ContourLevel& level = set.levels.emplace_back();
        level.level = clampToInt(static_cast<std::int64_t>(k) * lv.inter + lv.pdinit);
        level.value = driver.scaledGrid
                          ? grid.damin + level.level / 1000.0 * (grid.damax - grid.damin)
                          : level.level;
        level.label = contourLabel(driver.labels, level.level, grid.damin, grid.damax,
                                   request.lastDigits, request.bufrLabels);
        if (driver.dashNegative && driver.labels == LabelKind::Grib && !request.bufrLabels)
            level.dashed = gribLabel(level.level, grid.damin, grid.damax).n < 0;
        LevelWalk(grid, driver, request, picture, draw, tr, level).run(set.per, stepLimit);
    }
    return set;
}

}  // namespace tesmar::formats
