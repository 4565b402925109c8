/*
 * Tests contour tracing on a whole-globe integer grid: the levels each driver chooses, the walk
 * from one edge crossing to the next inside a box, the labels and which starts get one, the pen
 * against the picture and the limb, the lined grid scaled to 0..1000, and the draw list. The
 * helpers fill every degree node from −90..90 and −180..180 with a field and set the box.
 * onCrossingEdge then works out again, by linear interpolation between two neighbouring nodes,
 * that each traced point lies where its level falls. A node value of 0 means no data, so the
 * fields here keep their nodes above 0 unless a case is about missing data.
 */
#include "viewer/formats/contour_tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "viewer/formats/contour_drawing.h"

namespace {

using namespace tesmar::formats;
using tesmar::display::PicturePoint;
using tesmar::nav::GeoPoint;

using Field = std::function<int(int lat, int lon)>;

// Every node of the globe is filled, not only those in the box, so a test can show that nothing is
// traced beyond the box even though data lie there; damin and damax keep their defaults.
ContourGrid gridOf(int imin, int imax, int jmin, int jmax, const Field& f) {
    ContourGrid g;
    g.imin = imin;
    g.imax = imax;
    g.jmin = jmin;
    g.jmax = jmax;
    for (int lat = -90; lat <= 90; ++lat)
        for (int lon = -180; lon <= 180; ++lon) g.set(lat, lon, f(lat, lon));
    return g;
}

// A plain picture: four pixels a degree, every point of the grid on it and inside.
ContourPicture flatPicture(bool hrv = false) {
    ContourPicture p;
    // Four pixels a degree with north up. Longitude −180 maps to x 0 and 180 to x 1440, and
    // latitude 90 maps to y 0 and −90 to y 720, so (0, 0) lands at (720, 360). The 361·4 by 181·4
    // size holds every node.
    p.place = [](GeoPoint g) {
        return std::optional<PicturePoint>(
            PicturePoint{static_cast<int>(std::lround((g.lon + 180) * 4)),
                         static_cast<int>(std::lround((90 - g.lat) * 4))});
    };
    p.width = 361 * 4;
    p.height = 181 * 4;
    p.hrv = hrv;
    return p;
}

ContourSet trace(const ContourGrid& g, const ContourDriver& d, int nlin,
                 const ContourPicture& picture = {}) {
    // Only nlin is set; the picture defaults to an empty ContourPicture and no label draw is
    // given.
    ContourRequest r;
    r.nlin = nlin;
    return traceContours(g, d, r, picture, {});
}

bool nearInteger(double v) {
    // The tolerance absorbs rounding in coordinates that the tracer produced by interpolation.
    return std::fabs(v - std::round(v)) < 1e-9;
}

// The grid edge a crossing lies on, as (southern or western node, 1 north / 2 east).
struct Edge {
    // mark 2 is the east-going edge from the node, 1 the north-going one; the defaulted comparison
    // lets Edge be kept in a std::set.
    int lat, lon, mark;
    auto operator<=>(const Edge&) const = default;
};

// The point lies on a grid edge of the box whose two nodes interpolate to `pd`, one below it
// and the other at or above it.
testing::AssertionResult onCrossingEdge(const ContourGrid& g, int pd, GeoPoint p,
                                        Edge* edge = nullptr) {
    // An integer latitude puts the point on an east-going edge of a row, an integer longitude on a
    // north-going edge of a column.
    const bool latOnRow = nearInteger(p.lat), lonOnColumn = nearInteger(p.lon);
    if (!latOnRow && !lonOnColumn)
        return testing::AssertionFailure()
               << "(" << p.lon << ", " << p.lat << ") is on no grid edge";
    // A point on a node (the level equals the node's value) is checked along the row.
    const bool alongRow = latOnRow;
    // Along a row the latitude is rounded and the longitude floored to the western node, and f is
    // the fraction eastward. For example (−3.25, 7) gives node (7, −4) and f 0.75.
    const int lat =
        alongRow ? static_cast<int>(std::round(p.lat)) : static_cast<int>(std::floor(p.lat));
    const int lon =
        alongRow ? static_cast<int>(std::floor(p.lon)) : static_cast<int>(std::round(p.lon));
    const double f = alongRow ? p.lon - lon : p.lat - lat;
    if (lat < g.imin || lat > g.imax || lon < g.jmin || lon > g.jmax)
        return testing::AssertionFailure()
               << "(" << p.lon << ", " << p.lat << ") is outside the box";
    const int v1 = g.at(lat, lon);
    // With f 0 the point sits on a node: v2 is v1, the straddle check is skipped, and the
    // interpolation test then needs the node's value to equal the level exactly.
    const int v2 = f == 0 ? v1 : (alongRow ? g.at(lat, lon + 1) : g.at(lat + 1, lon));
    // The straddle is half-open, one node strictly below the level and the other at or above it,
    // which is the same rule the closed-contour test counts with.
    if (f != 0 && !((v1 < pd && pd <= v2) || (v2 < pd && pd <= v1)))
        return testing::AssertionFailure()
               << "nodes " << v1 << ", " << v2 << " do not straddle " << pd;
    // For example nodes 30 and 36 with level 31 need f = 1/6, since 30 + (1/6)·6 = 31.
    const double interpolated = v1 + f * (v2 - v1);
    if (std::fabs(interpolated - pd) > 1e-6)
        return testing::AssertionFailure() << "(" << p.lon << ", " << p.lat << ") interpolates to "
                                           << interpolated << ", not " << pd;
    if (edge) *edge = {lat, lon, alongRow ? 2 : 1};
    return testing::AssertionSuccess();
}

// Both points lie on the sides of one grid cell.
bool sameCell(GeoPoint p, GeoPoint q) {
    // Both values must fit in one unit interval that starts at the floor of the smaller, with 1e-9
    // slack. So 3.0 and 4.0 pass because they lie on opposite sides of one cell, while 3.0 and 4.5
    // fail.
    auto within = [](double a, double b) {
        const double lo = std::floor(std::min(a, b) + 1e-9);
        return std::max(a, b) <= lo + 1 + 1e-9;
    };
    return within(p.lat, q.lat) && within(p.lon, q.lon);
}

// ---- Levels of the four drivers -------------------------------------------------------------

struct LevelCase {
    // The last four fields are the expected nlin, inter, pdinit and per of the traced set.
    const char* name;
    const ContourDriver* driver;
    ContourRequest request;
    double damin, damax;
    int nlin, inter, pdinit, per;
};

// In the GRIB and point-data rows, inter is 1000 / nlin in integer division plus one (1000 / 16 =
// 62 → 63, 1000 / 1 → 1001) and pdinit is half of inter rounded down. Ozone divides damax − damin
// by nlin and starts half a step above damin: 200 / 10 = 20 and 250 + 10 = 260. The BUFR driver
// returns the request's own values.
TEST(ContourLevels, EachDriverChoosesItsLevels) {
    auto req = [](int nlin, int inter = 0, int pdinit = 0, int per = 0) {
        ContourRequest r;
        r.nlin = nlin;
        r.inter = inter;
        r.pdinit = pdinit;
        r.per = per;
        return r;
    };
    // Box -10..10 x -20..20: per = 2 * ((20 + 10) - (-20 - 10)) = 120.
    const LevelCase cases[] = {
        {"GRIB 16", &kGribContours, req(16), 290, 305, 16, 63, 31, 120},
        {"GRIB capped at 80", &kGribContours, req(500), 0, 1, 80, 13, 6, 120},
        {"GRIB 1 level", &kGribContours, req(1), 0, 1, 1, 1001, 500, 120},
        {"point data capped at 30", &kPointDataContours, req(45), 0, 1, 30, 34, 17, 120},
        {"point data 7", &kPointDataContours, req(7), 0, 1, 7, 143, 71, 120},
        {"ozone 10 over 250..450", &kOzoneContours, req(10), 250, 450, 10, 20, 260, 120},
        {"ozone step 4.5 rounds to even", &kOzoneContours, req(10), 0, 45, 10, 4, 2, 120},
        {"ozone step 5.5 rounds to even", &kOzoneContours, req(10), 0, 55, 10, 6, 3, 120},
        {"BUFR as the window set it", &kBufrContours, req(5, 7, 3, 99), 0, 0, 5, 7, 3, 99},
    };
    for (const auto& c : cases) {
        // All nodes are 0, which means no data, so nothing is traced and only the chosen levels
        // are checked.
        auto g = gridOf(-10, 10, -20, 20, [](int, int) { return 0; });
        g.damin = c.damin;
        g.damax = c.damax;
        const auto set = traceContours(g, *c.driver, c.request, {}, {});
        EXPECT_EQ(set.nlin, c.nlin) << c.name;
        EXPECT_EQ(set.inter, c.inter) << c.name;
        EXPECT_EQ(set.pdinit, c.pdinit) << c.name;
        EXPECT_EQ(set.per, c.per) << c.name;
        ASSERT_EQ(set.levels.size(), static_cast<std::size_t>(c.nlin)) << c.name;
        // Level k is k·inter + pdinit for every row.
        for (int k = 0; k < c.nlin; ++k)
            EXPECT_EQ(set.levels[k].level, k * c.inter + c.pdinit) << c.name;
    }
}

TEST(ContourLevels, SixteenLevelsRunFrom31To976) {
    // 94 is 31 + 63, and 976 is 31 + 15·63.
    const auto set = trace(gridOf(-10, 10, -20, 20, [](int, int) { return 0; }), kGribContours, 16);
    ASSERT_EQ(set.levels.size(), 16u);
    EXPECT_EQ(set.levels.front().level, 31);
    EXPECT_EQ(set.levels[1].level, 94);
    EXPECT_EQ(set.levels.back().level, 976);
}

struct NothingCase {
    const char* name;
    int imin, imax, jmin, jmax, nlin;
};

TEST(ContourLevels, NothingIsTracedWithoutABoxOrLevels) {
    // Each row is empty for a different reason: no levels at all, a box one row high with no
    // cells, columns given west greater than east, or a box lying wholly outside the grid.
    const NothingCase cases[] = {
        {"no levels", -10, 10, -10, 10, 0},
        {"negative levels", -10, 10, -10, 10, -3},
        {"one row", 5, 5, -10, 10, 16},
        {"inverted columns", -10, 10, 10, -10, 16},
        {"north of the grid", 95, 120, -10, 10, 16},
        {"east of the grid", -10, 10, 185, 200, 16},
    };
    for (const auto& c : cases) {
        const auto g = gridOf(c.imin, c.imax, c.jmin, c.jmax,
                              [](int lat, int lon) { return 1 + std::abs(lat + lon) * 7; });
        EXPECT_TRUE(trace(g, kGribContours, c.nlin).levels.empty()) << c.name;
    }
}

// ---- The walk ---------------------------------------------------------------------------------

// Fields whose node values are multiples of 3, so no node equals a level (31 + 63 k).
struct FieldCase {
    const char* name;
    int imin, imax, jmin, jmax;
    Field f;
};

int multipleOf3(double v) {
    // Rounds to the nearest multiple of 3, but never below 3, so no node reads as missing data.
    // For example 1000 → 999 and −50 → 3. Every GRIB level 31 + 63k leaves remainder 1 on division
    // by 3, so no node ever equals a level.
    return 3 * std::max(1, static_cast<int>(std::lround(v / 3)));
}

// The cone peaks at 999 and falls 25 a degree from the origin. The ramp rises 12 a degree
// eastward, from 24 at −40 to 984 at 40. The saddle and the waves give contours that both open and
// close within their boxes.
const FieldCase kFields[] = {
    {"cone", -20, 20, -20, 20,
     [](int lat, int lon) { return multipleOf3(1000 - 25 * std::hypot(lat, lon)); }},
    {"ramp to the east", -6, 6, -40, 40, [](int, int lon) { return multipleOf3(12 * (lon + 42)); }},
    {"saddle", -15, 15, -15, 15,
     [](int lat, int lon) { return multipleOf3(500 + 2 * (lat * lat - lon * lon)); }},
    {"waves", -30, 30, -50, 50,
     [](int lat, int lon) {
         return multipleOf3(500 + 450 * std::sin(lat / 6.0) * std::cos(lon / 8.0));
     }},
};

TEST(ContourWalk, EveryPointLiesOnAnEdgeWhoseNodesInterpolateToTheLevel) {
    for (const auto& c : kFields) {
        const auto g = gridOf(c.imin, c.imax, c.jmin, c.jmax, c.f);
        const auto set = trace(g, kGribContours, 16);
        int points = 0;
        for (const auto& level : set.levels)
            for (const auto& contour : level.contours)
                for (std::size_t i = 0; i < contour.points.size(); ++i) {
                    ++points;
                    const GeoPoint p = contour.points[i].geo;
                    EXPECT_TRUE(onCrossingEdge(g, level.level, p))
                        << c.name << " level " << level.level;
                    // The walk goes from a crossing to the next one on the same grid cell.
                    if (i == 0) continue;
                    const GeoPoint q = contour.points[i - 1].geo;
                    EXPECT_TRUE(sameCell(p, q))
                        << c.name << " level " << level.level << ": (" << q.lon << ", " << q.lat
                        << ") to (" << p.lon << ", " << p.lat << ")";
                }
        // The count guards against a trace with no points passing every check in the loop.
        EXPECT_GT(points, 100) << c.name;
    }
}

TEST(ContourWalk, ClosedContoursCrossEveryStraddlingEdgeOnce) {
    // The cone's levels above 500 close inside the box: each is one loop back to its start.
    const auto& cone = kFields[0];
    const auto g = gridOf(cone.imin, cone.imax, cone.jmin, cone.jmax, cone.f);
    const auto set = trace(g, kGribContours, 16);
    int closedLevels = 0;
    for (const auto& level : set.levels) {
        // Levels 535 to 976, k = 8..15 of 31 + 63k, are the eight that lie above 510.
        if (level.level <= 510) continue;
        ++closedLevels;
        ASSERT_EQ(level.contours.size(), 1u) << level.level;
        const auto& pts = level.contours[0].points;
        ASSERT_GE(pts.size(), 5u) << level.level;
        EXPECT_EQ(pts.front().geo.lon, pts.back().geo.lon) << level.level;
        EXPECT_EQ(pts.front().geo.lat, pts.back().geo.lat) << level.level;
        std::set<Edge> crossed;
        // The last point repeats the first, so it is left out and each edge of the loop is
        // collected once.
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            Edge e{};
            ASSERT_TRUE(onCrossingEdge(g, level.level, pts[i].geo, &e));
            EXPECT_TRUE(crossed.insert(e).second) << "edge crossed twice at level " << level.level;
        }
        // Every edge in the box whose nodes straddle the level is counted by the same half-open
        // rule, so equality means the single loop meets every crossing of its level.
        int straddling = 0;
        for (int lat = g.imin; lat <= g.imax; ++lat)
            for (int lon = g.jmin; lon <= g.jmax; ++lon)
                for (auto [nlat, nlon] : {std::pair{lat + 1, lon}, std::pair{lat, lon + 1}}) {
                    if (nlat > g.imax || nlon > g.jmax) continue;
                    const int a = g.at(lat, lon), b = g.at(nlat, nlon);
                    straddling += (a < level.level && level.level <= b) ||
                                  (b < level.level && level.level <= a);
                }
        EXPECT_EQ(static_cast<int>(crossed.size()), straddling) << level.level;
    }
    EXPECT_EQ(closedLevels, 8);
}

TEST(ContourWalk, ContoursStopAtTheBoxBorder) {
    // Data all over the grid, a box in the middle of it: nothing is traced beyond the box, and a
    // contour that is not a closed loop ends on the border.
    for (const auto& c : kFields) {
        const auto g = gridOf(c.imin, c.imax, c.jmin, c.jmax, c.f);
        for (const auto& level : trace(g, kGribContours, 16).levels)
            for (const auto& contour : level.contours) {
                for (const auto& p : contour.points) {
                    EXPECT_GE(p.geo.lat, g.imin) << c.name;
                    EXPECT_LE(p.geo.lat, g.imax) << c.name;
                    EXPECT_GE(p.geo.lon, g.jmin) << c.name;
                    EXPECT_LE(p.geo.lon, g.jmax) << c.name;
                }
                // A contour counts as closed only when its end exactly equals its start. Otherwise
                // its last point must lie on one of the box's four limits.
                const auto first = contour.points.front().geo, last = contour.points.back().geo;
                const bool closed = first.lon == last.lon && first.lat == last.lat;
                const bool onBorder = last.lat == g.imin || last.lat == g.imax ||
                                      last.lon == g.jmin || last.lon == g.jmax;
                EXPECT_TRUE(closed || onBorder)
                    << c.name << " level " << level.level << " ends at (" << last.lon << ", "
                    << last.lat << ")";
            }
    }
}

TEST(ContourWalk, TheRampsLevelsRunFromBorderToBorder) {
    const auto& ramp = kFields[1];
    const auto g = gridOf(ramp.imin, ramp.imax, ramp.jmin, ramp.jmax, ramp.f);
    for (const auto& level : trace(g, kGribContours, 16).levels) {
        ASSERT_FALSE(level.contours.empty()) << level.level;
        for (const auto& contour : level.contours) {
            // The border walk's last 30 steps go over its first ones again; a start found there
            // meets its own crossed edge at once and stays a single point.
            if (contour.points.size() == 1) {
                EXPECT_EQ(contour.points[0].geo.lon, level.contours[0].points[0].geo.lon)
                    << level.level;
                continue;
            }
            // Straight down the meridian where the ramp reaches the level, north border to south.
            EXPECT_EQ(contour.points.front().geo.lat, g.imax) << level.level;
            EXPECT_EQ(contour.points.back().geo.lat, g.imin) << level.level;
            // Rows −6..6 give 13 points, one crossing on each row.
            EXPECT_EQ(contour.points.size(), static_cast<std::size_t>(g.imax - g.imin + 1))
                << level.level;
            for (const auto& p : contour.points)
                EXPECT_NEAR(p.geo.lon, contour.points.front().geo.lon, 1e-9);
        }
    }
}

struct ZeroCase {
    const char* name;
    int background;  // the nodes around a single node of 500
    std::size_t contours;
};

TEST(ContourWalk, NodesWithoutDataNeverStartAContour) {
    const ZeroCase cases[] = {
        {"no data around", 0, 0},  // the field really rises from 0 here, but 0 is no data
        {"low data around", 1, 1},
    };
    for (const auto& c : cases) {
        const auto g = gridOf(-5, 5, -5, 5, [&](int lat, int lon) {
            return lat == 0 && lon == 0 ? 500 : c.background;
        });
        const auto set = trace(g, kGribContours, 16);
        EXPECT_EQ(set.levels[0].contours.size(), c.contours) << c.name;  // level 31
        EXPECT_TRUE(set.levels[8].contours.empty()) << c.name;  // level 535, above the peak
        if (c.contours == 1) {
            // The loop crosses the four edges that meet at the peak node and then repeats its
            // start, giving 4 + 1 points.
            EXPECT_EQ(set.levels[0].contours[0].points.size(), 5u) << c.name;
        }
    }
}

TEST(ContourWalk, ABoxReachingPastTheGridIsHeldToIt) {
    // The box reaches past ±90 and ±180. per reflects the box held to the grid: 2·(270 + 270) =
    // 1080.
    const auto g = gridOf(-100, 100, -200, 200, [](int lat, int lon) {
        return multipleOf3(500 + 400 * std::sin(lat / 10.0) * std::sin(lon / 10.0));
    });
    const auto set = trace(g, kGribContours, 16);
    EXPECT_EQ(set.per, 2 * ((180 + 90) - (-180 - 90)));
    // A copy with the grid's own limits lets onCrossingEdge's box check accept points on the held
    // box.
    const ContourGrid clamped = [&] {
        ContourGrid c = g;
        c.imin = -90, c.imax = 90, c.jmin = -180, c.jmax = 180;
        return c;
    }();
    int points = 0;
    for (const auto& level : set.levels)
        for (const auto& contour : level.contours)
            for (const auto& p : contour.points) {
                ++points;
                ASSERT_TRUE(onCrossingEdge(clamped, level.level, p.geo)) << level.level;
            }
    EXPECT_GT(points, 1000);
}

// ---- Labels -----------------------------------------------------------------------------------

struct GribLabelCase {
    // n and text follow value = damin + pd/1000·(damax − damin) through n = round(value·10^(k+3))
    // and text = n/100 with two decimals. For example 500 in 290..305 gives 297.5 and k −3, so n =
    // 298 and the text is "2.98"; 31 in −10..10 gives −9.38·10^12.
    int pd;
    double damin, damax;
    int k;
    std::int64_t n;
    const char* text;
};

TEST(ContourLabels, GribLabels) {
    const GribLabelCase cases[] = {
        {500, 290, 305, -3, 298, "2.98"},  // 297.5 rounds to even
        {31, 290, 305, -3, 290, "2.90"},
        {976, 290, 305, -3, 305, "3.05"},
        {500, 0.001, 0.002, 3, 1500, "15.00"},
        {500, -5, -1, -1, -300, "-3.00"},
        {1000, 0, 7, -1, 700, "7.00"},
        // A field symmetric about 0 gives k = 40 unclamped; held to 9, N still fits 64 bits.
        {500, -10, 10, 9, 0, "0.00"},
        {31, -10, 10, 9, -9'380'000'000'000, "-93800000000.00"},
        // Beyond 64 bits N saturates rather than wrapping.
        {1000, -1e8, 1e8, 9, std::numeric_limits<std::int64_t>::max(), nullptr},
    };
    for (const auto& c : cases) {
        const auto l = gribLabel(c.pd, c.damin, c.damax);
        EXPECT_EQ(l.k, c.k) << c.pd << " in " << c.damin << ".." << c.damax;
        EXPECT_EQ(l.n, c.n) << c.pd << " in " << c.damin << ".." << c.damax;
        // A null text skips the text check, which the saturated row needs.
        if (c.text) {
            EXPECT_EQ(l.text, c.text) << c.pd << " in " << c.damin << ".." << c.damax;
        }
    }
}

struct DigitCase {
    std::int64_t d;
    bool lastDigits;
    std::int64_t result;
};

TEST(ContourLabels, DigitRule) {
    // The rows show that without lastDigits a value keeps its leading three digits (123456 → 123,
    // 5000 → 500). With lastDigits a value of three or more digits keeps its last two (297 → 97,
    // 100 → 0), while 99 stays 99 either way and the sign is kept.
    const DigitCase cases[] = {
        {99, false, 99},
        {99, true, 99},
        {100, false, 100},
        {100, true, 0},
        {297, false, 297},
        {297, true, 97},
        {5000, false, 500},
        {5000, true, 0},
        {123456, false, 123},
        {123456, true, 56},
        {123456789, false, 123},
        {123456789, true, 89},
        {1'000'000'000, false, 100},
        {-12345, false, -123},
        {-12345, true, -45},
    };
    for (const auto& c : cases)
        EXPECT_EQ(digitRule(c.d, c.lastDigits), c.result) << c.d << " " << c.lastDigits;
}

struct LabelCase {
    const char* name;
    LabelKind kind;
    int pd;
    double damin, damax;
    bool lastDigits, bufr;
    const char* text;
};

TEST(ContourLabels, EachKindWritesItsLevel) {
    // Point data writes the value at pd with the digit rule: 297.5 becomes "297", unlike the GRIB
    // "2.98", and 123456 becomes "123" or "56". Ozone writes pd itself. With the BUFR flag the
    // label comes from pd alone whatever the kind and limits, so 900 stays 900 and 1550 becomes
    // 15.
    const LabelCase cases[] = {
        {"point data", LabelKind::PointData, 500, 290, 305, false, false, "297"},
        {"point data, large", LabelKind::PointData, 500, 100000, 146912, false, false, "123"},
        {"point data, last digits", LabelKind::PointData, 500, 100000, 146912, true, false, "56"},
        {"point data, negative", LabelKind::PointData, 250, -40, 0, false, false, "-30"},
        {"ozone", LabelKind::Ozone, 312, 0, 0, false, false, "312"},
        {"ozone, last digits", LabelKind::Ozone, 312, 0, 0, true, false, "12"},
        {"GRIB", LabelKind::Grib, 500, 290, 305, false, false, "2.98"},
        {"BUFR product", LabelKind::PointData, 900, 0, 0, false, true, "900"},
        {"BUFR product above 1000", LabelKind::PointData, 1550, 0, 0, false, true, "15"},
        {"BUFR flag over GRIB", LabelKind::Grib, 1550, 290, 305, false, true, "15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contourLabel(c.kind, c.pd, c.damin, c.damax, c.lastDigits, c.bufr), c.text)
            << c.name;
}

TEST(ContourLabels, Label298InAField290To305) {
    // A field from 290 to 305 drawn lined: with one level, that level is 500 of the scale.
    DegreeField f;
    // linedGrid maps 290..305 onto 0..1000. The field rises linearly from 290 at −20 to 305 at 20,
    // so the single level 500, value 297.5, runs along the meridian 0.
    f.box = {-5, 5, -20, 20};
    for (int lat = -5; lat <= 5; ++lat)
        for (int lon = -20; lon <= 20; ++lon) f.nodes.push_back(290 + 15 * (lon + 20) / 40.0);
    const auto set = trace(linedGrid(f, 290, 305), kGribContours, 1);
    ASSERT_EQ(set.levels.size(), 1u);
    EXPECT_EQ(set.levels[0].level, 500);
    EXPECT_DOUBLE_EQ(set.levels[0].value, 297.5);
    EXPECT_EQ(set.levels[0].label, "2.98");
    EXPECT_FALSE(set.levels[0].dashed);
    ASSERT_FALSE(set.levels[0].contours.empty());
    EXPECT_NEAR(set.levels[0].contours[0].points[0].geo.lon, 0.0,
                1e-9);  // where the field is 297.5
}

TEST(ContourLabels, NegativeGribLabelsAreDashed) {
    // Physical -10..10: the lower half of the levels has negative labels.
    auto g = gridOf(-5, 5, -20, 20, [](int, int lon) { return multipleOf3(25 * (lon + 20)); });
    g.damin = -10;
    g.damax = 10;
    for (const auto& level : trace(g, kGribContours, 16).levels)
        EXPECT_EQ(level.dashed, level.level < 500) << level.level << " " << level.label;
    // Point-data labels are never dashed.
    for (const auto& level : trace(g, kPointDataContours, 16).levels) EXPECT_FALSE(level.dashed);
}

// ---- Labelling rule and pen -------------------------------------------------------------------

// Nine separate peaks, each giving one contour per level it reaches.
ContourGrid ninePeaks() {
    // (lat + 12) % 12 == 0 within ±12 picks latitudes and longitudes −12, 0 and 12, which gives
    // nine nodes of 600 twelve degrees apart on a background of 3, each ringed separately by every
    // level below 600.
    return gridOf(-20, 20, -20, 20, [](int lat, int lon) {
        const bool peak = (lat + 12) % 12 == 0 && (lon + 12) % 12 == 0 && std::abs(lat) <= 12 &&
                          std::abs(lon) <= 12;
        return peak ? 600 : 3;
    });
}

struct LabellingCase {
    const char* name;
    const ContourDriver* driver;
    bool hrv;
    int sparse;
    int draws;   // draws asked for
    int labels;  // labels written
};

TEST(ContourLabelling, DrawsDecideWhichStartsAreLabelled) {
    // Draws that come out 0, 1, 2, 0, 1, 2, ...: one start in three is labelled at sparse 3.
    const LabellingCase cases[] = {
        {"GRIB, VIS/IR", &kGribContours, false, 3, 9, 3},
        {"GRIB, HRV: the rule holds on both", &kGribContours, true, 3, 9, 3},
        {"point data, VIS/IR", &kPointDataContours, false, 3, 9, 3},
        {"point data, HRV: every start", &kPointDataContours, true, 3, 0, 9},
        {"ozone, HRV: every start", &kOzoneContours, true, 3, 0, 9},
        {"sparse 1: every start", &kGribContours, false, 1, 9, 9},
    };
    for (const auto& c : cases) {
        auto g = ninePeaks();
        g.damin = 0;
        g.damax = 1000;
        ContourRequest r;
        r.nlin = 1;  // level 500 (ozone: inter 1000 over 0..1000, pdinit 500)
        r.sparse = c.sparse;
        int draws = 0, next = 0;
        const LabelDraw draw = [&](int s) {
            ++draws;
            EXPECT_EQ(s, c.sparse) << c.name;
            // Sparse 1 always returns 0, so each of the nine draws labels its start.
            return c.sparse == 1 ? 0 : next++ % s;
        };
        const auto set = traceContours(g, *c.driver, r, flatPicture(c.hrv), draw);
        ASSERT_EQ(set.levels.size(), 1u) << c.name;
        ASSERT_EQ(set.levels[0].contours.size(), 9u) << c.name;
        int labels = 0;
        for (const auto& contour : set.levels[0].contours) labels += contour.label.has_value();
        EXPECT_EQ(draws, c.draws) << c.name;
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

TEST(ContourLabelling, SeededDrawsRepeat) {
    auto g = ninePeaks();
    ContourRequest r;
    r.nlin = 16;
    r.sparse = 4;
    auto labelled = [&](std::uint32_t seed) {
        std::vector<bool> out;
        const auto set = traceContours(g, kGribContours, r, flatPicture(), seededLabelDraw(seed));
        for (const auto& level : set.levels)
            for (const auto& contour : level.contours) out.push_back(contour.label.has_value());
        return out;
    };
    const auto a = labelled(7);
    // Levels 31 + 63k for k = 0..9 reach 598, the last below the peaks' 600, giving 10 levels
    // times 9 peaks.
    EXPECT_EQ(a.size(), 10u * 9u);  // levels 31 to 598 around each peak
    EXPECT_EQ(labelled(7), a);
    EXPECT_NE(labelled(8), a);
    const auto count = std::count(a.begin(), a.end(), true);
    // The loose bounds surround 90/4 ≈ 22 labels without depending on the seeded sequence.
    EXPECT_GT(count, 5);
    EXPECT_LT(count, 40);  // about one in four
}

TEST(ContourLabelling, StartsOffThePictureDrawNothing) {
    const auto g = ninePeaks();
    int draws = 0;
    const LabelDraw draw = [&](int) { return ++draws, 0; };
    // Every point is off the picture, so no start can be labelled and the pen never goes down.
    ContourPicture nowhere;
    nowhere.place = [](GeoPoint) { return std::optional<PicturePoint>{}; };
    const auto set = traceContours(g, kGribContours, {}, nowhere, draw);
    EXPECT_EQ(draws, 0);
    for (const auto& level : set.levels)
        for (const auto& contour : level.contours) {
            EXPECT_FALSE(contour.label);
            for (const auto& p : contour.points) EXPECT_FALSE(p.picture || p.line);
        }
}

struct VisibleCase {
    double lon, lat, sub;
    bool visible;
};

TEST(ContourPen, VisibleSideFollowsTheSubSatelliteLongitude) {
    // The rows fit a limit on the great-circle angle from the sub-satellite point lying between
    // 80° and 82°. (70, 70) is about 83° away, since cos 70°·cos 70° ≈ 0.117, and is hidden; (40,
    // 60) is about 67.5° away and is visible. With the sub-satellite point at 41.5, (100, 0) is
    // 58.5° away and (−45, 0) is 86.5° away.
    const VisibleCase cases[] = {
        {0, 0, 0, true},    {80, 0, 0, true},  {82, 0, 0, false},    {-82, 0, 0, false},
        {0, 80, 0, true},   {0, 82, 0, false}, {100, 0, 41.5, true}, {-45, 0, 41.5, false},
        {70, 70, 0, false}, {40, 60, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contourPointVisible({c.lon, c.lat}, c.sub), c.visible)
            << c.lon << "," << c.lat << " from " << c.sub;
}

TEST(ContourPen, ThePenLiftsBeyondTheLimbExceptOnHrv) {
    // A ramp whose levels run along parallels from 60 W to 110 E; the satellite stands at 0.
    const auto g =
        gridOf(-6, 6, -60, 110, [](int lat, int) { return multipleOf3(60 * (lat + 8)); });
    for (bool hrv : {false, true}) {
        const auto set = trace(g, kGribContours, 16, flatPicture(hrv));
        int lifted = 0, lines = 0;
        for (const auto& level : set.levels)
            for (const auto& contour : level.contours)
                for (std::size_t i = 0; i < contour.points.size(); ++i) {
                    const auto& p = contour.points[i];
                    const bool visible = contourPointVisible(p.geo, 0);
                    if (!hrv && !visible) {
                        EXPECT_FALSE(p.picture) << p.geo.lon;
                    }
                    if (!p.picture) ++lifted;
                    // A line needs the pen down at both ends.
                    if (p.line) {
                        ++lines;
                        // A line needs the pen down at both ends: the previous point must have a
                        // picture position too.
                        EXPECT_TRUE(p.picture && i > 0 && contour.points[i - 1].picture);
                    }
                }
        EXPECT_GT(lines, 100) << hrv;
        EXPECT_EQ(lifted > 0, !hrv) << hrv;
    }
}

TEST(ContourPen, LinesLeavingThePictureAreNotDrawn) {
    // The picture shows 0..10 E only: lines that end outside it lift the pen; a move from outside
    // puts it down again, so the line back in is drawn.
    const auto g = gridOf(-3, 3, -5, 15, [](int lat, int) { return multipleOf3(100 * (lat + 4)); });
    ContourPicture picture = flatPicture();
    // x is ten pixels a degree with width 101, so only longitudes 0..10 fall on the picture, while
    // the grid spans −5..15.
    picture.place = [](GeoPoint p) {
        return std::optional<PicturePoint>(
            PicturePoint{static_cast<int>(std::lround(p.lon * 10)), 50});
    };
    picture.width = 101;
    picture.height = 100;
    const auto set = trace(g, kGribContours, 16, picture);
    int lines = 0;
    for (const auto& level : set.levels)
        for (const auto& contour : level.contours)
            for (const auto& p : contour.points)
                if (p.line) {
                    ++lines;
                    EXPECT_TRUE(p.picture->x >= 0 && p.picture->x <= 100) << p.geo.lon;
                }
    EXPECT_GT(lines, 0);
}

// ---- The lined grid ---------------------------------------------------------------------------

struct LinedCase {
    double v;
    int pof;
};

TEST(LinedGrid, ValuesOnTheScaleOf1000) {
    // The rows fit 1000·(v − 290)/15 cut to an integer: 290.1 gives 6.67 → 6 and 304.99 gives
    // 999.3 → 999. Values below 290, kMissing and NaN give 0, and values at or past 305 give 1000.
    const LinedCase cases[] = {
        {kMissing, 0}, {289.9, 0},  {290, 0},      {290.1, 6},   {297.5, 500},
        {304.99, 999}, {305, 1000}, {305.1, 1000}, {1e30, 1000}, {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        DegreeField f;
        f.box = {10, 11, 20, 21};
        f.nodes = {c.v, c.v, c.v, c.v};
        const auto g = linedGrid(f, 290, 305);
        EXPECT_EQ(g.at(10, 20), c.pof) << c.v;
        EXPECT_EQ(g.at(11, 21), c.pof) << c.v;
        // A node outside the field's box stays at 0, meaning no data.
        EXPECT_EQ(g.at(9, 20), 0);
        EXPECT_EQ(std::tie(g.imin, g.imax, g.jmin, g.jmax), std::make_tuple(10, 11, 20, 21));
        EXPECT_EQ(g.damin, 290);
        EXPECT_EQ(g.damax, 305);
    }
}

TEST(LinedGrid, TheSeamColumnsAgree) {
    // Every node is 0.5 except those in column +180, which are 1.0; that is 500 and 1000 on the
    // 0..1 scale.
    auto global = [](int west, int east) {
        DegreeField f;
        f.box = {-90, 90, west, east};
        for (int lat = -90; lat <= 90; ++lat)
            for (int lon = west; lon <= east; ++lon) f.nodes.push_back(lon == 180 ? 1.0 : 0.5);
        return linedGrid(f, 0, 1);
    };
    // Column +180 is copied into -180 for every latitude...
    const auto whole = global(-180, 180);
    for (int lat : {-90, 0, 90}) EXPECT_EQ(whole.at(lat, -180), 1000) << lat;
    // ...but a field that stops short of +180 keeps its own column -180.
    const auto shortOf = global(-180, 179);
    for (int lat : {-90, 0, 90}) EXPECT_EQ(shortOf.at(lat, -180), 500) << lat;
}

TEST(LinedGrid, BadLimitsOrNodesGiveNoData) {
    DegreeField f;
    f.box = {0, 1, 0, 1};
    f.nodes = {1, 2, 3, 4};
    // Equal limits, reversed limits and a NaN limit each leave every node at 0.
    for (auto [lo, hi] : {std::pair{2.0, 2.0}, std::pair{3.0, 1.0}, std::pair{0.0, std::nan("")}}) {
        const auto g = linedGrid(f, lo, hi);
        EXPECT_EQ(std::count(g.pof.begin(), g.pof.end(), 0), static_cast<long>(g.pof.size()))
            << lo << " " << hi;
    }
    // Three nodes for a 2 × 2 box is one too few, and it also leaves the grid empty.
    f.nodes.pop_back();
    const auto g = linedGrid(f, 0, 10);
    EXPECT_EQ(std::count(g.pof.begin(), g.pof.end(), 0), static_cast<long>(g.pof.size()));
}

struct PastCase {
    const char* name;
    DegreeBox box;
    int imin, imax, jmin, jmax;
    int lat, lon;  // where the node at the field's north-east corner lands; 0, 0 for nowhere
};

TEST(LinedGrid, FieldsPastTheGridLandInsideIt) {
    constexpr int kTop = std::numeric_limits<int>::max();
    const PastCase cases[] = {
        // Longitudes past 180 wrap to the west; the box moves west to end at 180.
        {"across 180", {0, 1, 170, 190}, 0, 1, 160, 180, 1, -170},
        {"beyond the pole", {88, 95, 0, 1}, 88, 90, 0, 1, 0, 0},
        {"at the largest int", {0, 0, kTop - 1, kTop}, 0, 0, 179, 180, 0, 127},
    };
    for (const auto& c : cases) {
        DegreeField f;
        f.box = c.box;
        // The box sides are counted in 64 bits, so a box at the int limit counts its nodes without
        // overflow.
        const auto n = static_cast<std::size_t>(std::int64_t{c.box.north} - c.box.south + 1) *
                       static_cast<std::size_t>(std::int64_t{c.box.east} - c.box.west + 1);
        f.nodes.assign(n, 1.0);
        // Only the north-east corner node scales to 1000 on 0..2, while the rest give 500, so
        // counting 1000s finds where that one node landed.
        f.nodes.back() = 2.0;
        const auto g = linedGrid(f, 0, 2);
        EXPECT_EQ(std::tie(g.imin, g.imax, g.jmin, g.jmax),
                  std::tie(c.imin, c.imax, c.jmin, c.jmax))
            << c.name;
        const auto top = std::count(g.pof.begin(), g.pof.end(), 1000);
        if (c.lat == 0 && c.lon == 0) {
            EXPECT_EQ(top, 0) << c.name;
        } else {
            EXPECT_EQ(top, 1) << c.name;
            EXPECT_EQ(g.at(c.lat, c.lon), 1000) << c.name;
        }
    }
}

TEST(ContourGridNodes, OutsideTheGridReadsNothingAndKeepsNothing) {
    ContourGrid g;
    for (auto [lat, lon] :
         {std::pair{91, 0}, std::pair{-91, 0}, std::pair{0, 181}, std::pair{0, -181}}) {
        // Nodes past ±90 or ±180 read 0 and ignore writes; (90, 180) is the last entry of pof.
        g.set(lat, lon, 7);
        EXPECT_EQ(g.at(lat, lon), 0);
    }
    EXPECT_EQ(std::count(g.pof.begin(), g.pof.end(), 7), 0);
    g.set(90, 180, 7);
    EXPECT_EQ(g.pof.back(), 7);
}

// ---- Drawing ----------------------------------------------------------------------------------

TEST(ContourDrawing, LinesJoinPointsWhereThePenIsDown) {
    ContourSet set;
    ContourLevel& level = set.levels.emplace_back();
    level.label = "2.98";
    Contour& c = level.contours.emplace_back();
    c.label = PicturePoint{10, 10};
    // A line joins a point to the one before it. The third point has no picture position and the
    // fourth has line false, so only the segments 10,10→20,10 and 40,10→50,12 are drawn, and the
    // label's text follows as the third op.
    c.points = {
        {{0, 0}, PicturePoint{10, 10}, false}, {{1, 0}, PicturePoint{20, 10}, true},
        {{2, 0}, std::nullopt, false},         {{3, 0}, PicturePoint{40, 10}, false},
        {{4, 0}, PicturePoint{50, 12}, true},
    };
    const auto ops = contourDrawList(set, {{255, 0, 0}, 2});
    ASSERT_EQ(ops.size(), 3u);
    using K = tesmar::display::DrawOp::Kind;
    EXPECT_EQ(std::tie(ops[0].kind, ops[0].x1, ops[0].y1, ops[0].x2, ops[0].y2),
              std::make_tuple(K::Line, 10, 10, 20, 10));
    EXPECT_EQ(std::tie(ops[1].kind, ops[1].x1, ops[1].y1, ops[1].x2, ops[1].y2),
              std::make_tuple(K::Line, 40, 10, 50, 12));
    for (int i : {0, 1}) {
        EXPECT_EQ(ops[i].width, 2);
        EXPECT_EQ(ops[i].pen, (tesmar::display::Rgb{255, 0, 0}));
    }
    EXPECT_EQ(std::tie(ops[2].kind, ops[2].x1, ops[2].y1, ops[2].text),
              std::make_tuple(K::Text, 10, 10, std::string("2.98")));
}

TEST(ContourDrawing, DashesRunOnAlongAContour) {
    ContourSet set;
    ContourLevel& level = set.levels.emplace_back();
    level.dashed = true;
    // The first point starts the contour, and the next two draw segments 0→25 and 25→30 along y =
    // 0, across which the dash pattern carries on.
    level.contours.push_back({{{{0, 0}, PicturePoint{0, 0}, false},
                               {{1, 0}, PicturePoint{25, 0}, true},
                               {{2, 0}, PicturePoint{30, 0}, true}},
                              std::nullopt});
    const auto ops = contourDrawList(set, {});
    // Dash 6, gap 4: 0-6, 10-16, 20-25 | 25-26, then the gap to 30.
    const std::vector<std::pair<int, int>> expected = {{0, 6}, {10, 16}, {20, 25}, {25, 26}};
    ASSERT_EQ(ops.size(), expected.size());
    for (std::size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(ops[i].x1, expected[i].first) << i;
        EXPECT_EQ(ops[i].x2, expected[i].second) << i;
    }
}

}  // namespace
