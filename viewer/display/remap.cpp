/*
 * Projects the picture raster onto a Mercator, plate carrée or polar stereographic grid and
 * renders the result. remap walks every grid cell, turns it back into a longitude and latitude,
 * navigates that to a line and column of the scene, and copies the bytes of `g` into `gp`; town
 * and coast markers are then painted over it. The RemapResult keeps the extents and steps, so
 * gridPlace can take a cell back to a place for the read-out. projectionLook derives stretch
 * tables from `gp`, which bitmapea_cp applies directly and takeToMain applies after copying `gp`
 * into the main raster.
 */
#include "viewer/display/remap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tesmar::display {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kToRad = kPi / 180.0;

int roundHalfEven(double v) { return nav::roundHalfEven(v); }
}  // namespace

// x is lon/180 in both projections; plate carrée y is lat/90 and Mercator y is ln(tan(45° +
// lat/2)). Latitude is clamped to ±89.9 so y stays finite at the poles; latitude 0 gives y 0.
ProjPoint merc_dir(double lon, double lat, bool plateCarree) {
    if (plateCarree) return {lon / 180.0, lat / 90.0};
    lat = std::clamp(lat, -89.9, 89.9);
    return {lon / 180.0, std::log(std::tan(lat * kPi / 360.0 + kPi / 4))};
}

nav::GeoPoint merc_inv(double x, double y, bool plateCarree) {
    if (plateCarree) return {180.0 * x, 90.0 * y};
    // The inverse clamps the Mercator latitude to the same ±89.9, so merc_dir and merc_inv agree
    // inside that band.
    return {180.0 * x, std::clamp((2 * std::atan(std::exp(y)) - kPi / 2) * 180.0 / kPi, -89.9, 89.9)};
}

// Stereographic from the north pole, with radius k = (1 + sin lat0)·cos lat / (1 + sin lat) and
// lon0 along +y. Latitude −90 makes the denominator zero and yields nothing.
std::optional<ProjPoint> polar_dir(double lon0, double lat0, double lon, double lat) {
    const double denom = 1 + std::sin(lat * kToRad);
    if (!(std::fabs(denom) > 1e-12)) return std::nullopt;
    const double k = (1 + std::sin(lat0 * kToRad)) * std::cos(lat * kToRad) / denom;
    const double d = (lon - lon0) * kToRad;
    const ProjPoint p{-k * std::sin(d), k * std::cos(d)};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return p;
}

// Latitude comes from the radius as 90° − 2·atan(r / (1 + sin lat0)). A y of 0 is handled apart to
// avoid dividing by zero. For y below 0 a half turn is subtracted, so the longitude can come out
// 360° off the one projected.
std::optional<nav::GeoPoint> polar_inv(double lon0, double lat0, double x, double y) {
    if (x == 0 && y == 0) return nav::GeoPoint{lon0, 90.0};  // the pole itself
    const double lon = y == 0 ? lon0 + (x > 0 ? -90.0 : 90.0)
                              : lon0 + (-std::atan(x / y) - (y < 0 ? kPi : 0.0)) * 180.0 / kPi;
    const double lat =
        (kPi / 2 - 2 * std::atan(std::sqrt(x * x + y * y) / (1 + std::sin(lat0 * kToRad)))) * 180.0 / kPi;
    if (!std::isfinite(lon) || !std::isfinite(lat)) return std::nullopt;
    return nav::GeoPoint{lon, lat};
}

namespace {

// When `off` is set, the matching `p` holds the window's `fi`/`la` pair only as a placeholder.
struct CornerPoints {
    std::array<nav::GeoPoint, 4> p;  // A south-east, B south-west, C north-east, D north-west
    std::array<bool, 4> off{};
};

// HRV columns are divided by 3, as the read-out does before navigating them. For HRV, `hrvTop`
// sets how far below `lal` the north line lies.
CornerPoints corners(const NativeScene& s, const DataWindow& w, const nav::Context& nav, bool hrv, int hrvTop) {
    CornerPoints c;
    const int south = w.fil + s.sol, north = hrv ? w.lal + s.sol - hrvTop : w.lal + s.sol - 1;
    const int east = hrv ? (w.fic + w.visof) / 3 : w.fic + s.eac;
    const int west = hrv ? (w.lac + w.visof) / 3 : w.lac + s.eac - 1;
    const std::array<std::pair<int, int>, 4> grid = {{{south, east}, {south, west}, {north, east}, {north, west}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto g = nav::lintogeo(grid[i].first, grid[i].second, nav);
        c.off[i] = !g;
        c.p[i] = g ? *g : nav::GeoPoint{w.fi, w.la};
    }
    return c;
}

double oneDecimal(double v) { return std::round(v * 10) / 10; }

}  // namespace

// Each edge takes the inner of its two corners (the smaller east and north, the larger south and
// west). An off-disk corner gives way to its partner, and the result is rounded to one decimal.
Corners mercatorCorners(const NativeScene& s, const DataWindow& w, const nav::Context& nav, bool hrv) {
    const auto c = corners(s, w, nav, hrv, 0);
    const auto &a = c.p[0], &b = c.p[1], &cc = c.p[2], &d = c.p[3];
    Corners out;
    out.east = c.off[0] ? cc.lon : c.off[2] ? a.lon : std::min(a.lon, cc.lon);
    out.south = c.off[0] ? b.lat : c.off[1] ? a.lat : std::max(a.lat, b.lat);
    out.west = c.off[1] ? d.lon : c.off[3] ? b.lon : std::max(b.lon, d.lon);
    out.north = c.off[2] ? d.lat : c.off[3] ? cc.lat : std::min(cc.lat, d.lat);
    return {oneDecimal(out.east), oneDecimal(out.south), oneDecimal(out.west), oneDecimal(out.north)};
}

// Unlike the Mercator corners, every edge here takes the minimum of its two corners, and none is
// replaced when off the disk.
Corners polarCorners(const NativeScene& s, const DataWindow& w, const nav::Context& nav, bool hrv) {
    const auto c = corners(s, w, nav, hrv, 1);
    return {oneDecimal(std::min(c.p[0].lon, c.p[2].lon)), oneDecimal(std::min(c.p[0].lat, c.p[1].lat)),
            oneDecimal(std::min(c.p[1].lon, c.p[3].lon)), oneDecimal(std::min(c.p[2].lat, c.p[3].lat))};
}

RemapResult remap(const NativeScene& s, const DataWindow& w, const nav::Context& nav, bool hrv, const Raster& g,
                  const RemapRequest& q, Raster& gp) {
    RemapResult r;
    if (w.empty()) {
        r.error = "There is no picture to remap";
        return r;
    }
    // Equal opposite corners are widened by one degree below, so the steps derived from them are
    // never zero.
    double e = q.corners.east, so = q.corners.south, we = q.corners.west, n = q.corners.north;
    for (double v : {e, so, we, n, q.lon0, q.lat0})
        if (!std::isfinite(v)) {
            r.error = "The corners must be numbers";
            return r;
        }
    if (e == we) e = we + 1;
    if (so == n) n = so + 1;
    const int d = std::max(1, w.degra);
    // Example: `fil` 100, `lal` 500, `degra` 2 gives lastRow 200. An HRV window keeps its full
    // column count and has three grid rows per stored line.
    const int lastRow = hrv ? 3 * (w.lal - w.fil) : (w.lal - w.fil) / d;
    const int lastCol = hrv ? w.lac - w.fic : (w.lac - w.fic) / d;
    if (q.oneToOne) {
        const double ratio = static_cast<double>(w.lac - w.fic) / (w.lal - w.fil);
        if (q.polar) {
            // Both branches trim the longer side symmetrically. With 40° across, 30° high and
            // gsize equal to gsizev, diff is 10, so we and e each move 5° inward.
            const double diff = (e - we) - (static_cast<double>(q.gsize) / q.gsizev) * (n - so);
            if (diff > 0) we += diff / 2, e -= diff / 2;
            else n += diff * (static_cast<double>(q.gsizev) / q.gsize) / 2, so -= diff * (static_cast<double>(q.gsizev) / q.gsize) / 2;
        } else {
            // At the poles the scale factor vanishes: no 1:1 adjustment is possible there.
            const double k = std::sqrt(std::cos((n + so) / 2 * kToRad));
            if (k > 1e-6) {
                // The Mercator aspect is judged with k = √cos(mid-latitude). For a mid-latitude of
                // 0, a ratio of 1 and 40° by 30°, diff is 10 and the longitudes shrink by 5° each
                // side.
                const double diff = (e - we) * k - (n - so) * ratio / k;
                if (diff > 0) we += diff / (2 * k), e -= diff / (2 * k);
                else n += k * diff / (2 * ratio), so -= k * diff / (2 * ratio);
            }
        }
    }
    // The adjusted corners are stored before any later failure, so a caller sees them even in an
    // error result.
    r.used = {e, so, we, n};
    std::optional<ProjPoint> p1, p2;
    if (q.polar) {
        p1 = polar_dir(q.lon0, q.lat0, e, so);
        p2 = polar_dir(q.lon0, q.lat0, we, n);
    } else {
        p1 = merc_dir(e, so, q.plateCarree);
        p2 = merc_dir(we, n, q.plateCarree);
    }
    if (!p1 || !p2) {
        r.error = "A corner lies at the pole opposite the projection";
        return r;
    }
    r.xmmin0 = std::min(p1->x, p2->x);
    r.xmmax0 = std::max(p1->x, p2->x);
    r.ymmin0 = std::min(p1->y, p2->y);
    r.ymmax0 = std::max(p1->y, p2->y);
    if (lastRow <= 0 || lastCol <= 0 || lastRow >= kRasterRows || lastCol >= kRasterCols) {
        r.error = "The picture is too small or too large to remap";
        return r;
    }
    // Dividing by lastCol puts column lastCol exactly on xmmax0. Example: a span from −0.1 to 0.1
    // over 200 columns gives steps of 0.001.
    r.xint = (r.xmmax0 - r.xmmin0) / lastCol;
    r.yint = (r.ymmax0 - r.ymmin0) / lastRow;
    r.lastRow = lastRow;
    r.lastCol = lastCol;
    r.polar = q.polar;
    r.plateCarree = q.plateCarree;
    r.lon0 = q.lon0;
    r.lat0 = q.lat0;
    // Zero marks a cell no picture cell fell into; bitmapea_cp leaves such cells black.
    gp.fill(0);

    // Where a grid point falls in the picture's raster, or nothing.
    auto sample = [&](const std::optional<nav::GridPoint>& pos, int row, int col) {
        if (!pos) return;
        int sr = 0, sc = 0;
        if (hrv) {
            // The bounds are strict, so positions on the window's first or last line or column are
            // not sampled.
            if (!(3 * (w.fil + s.sol) < pos->line && pos->line < 3 * (w.lal + s.sol))) return;
            if (!(w.fic + w.visof < pos->column && pos->column < w.lac + w.visof)) return;
            sr = pos->line - 3 * (w.fil + s.sol) - 1;
            sc = pos->column - w.fic - w.visof - 1;
        } else {
            if (!(w.fil + s.sol < pos->line && pos->line < w.lal + s.sol)) return;
            if (!(w.fic + s.eac < pos->column && pos->column < w.lac + s.eac)) return;
            sr = (pos->line - w.fil - s.sol - 1) / d;
            sc = (pos->column - w.fic - s.eac - 1) / d;
        }
        if (!Raster::inside(sr, sc)) return;
        for (int pl = 0; pl < 3; ++pl) gp.at(pl, row, col) = g.at(pl, sr, sc);
    };

    // Longitude and latitude terms are computed once per column and once per row and reused across
    // the grid. Grid row 0 is ymmin0, the south edge.
    if (!q.polar) {
        // Longitude depends on the column alone, latitude on the row alone.
        std::vector<nav::LongitudeTerms> lon(static_cast<std::size_t>(lastCol + 1));
        for (int c = 0; c <= lastCol; ++c)
            lon[static_cast<std::size_t>(c)] = nav::longitudeTerms(merc_inv(r.xmmin0 + c * r.xint, 0, q.plateCarree).lon, nav);
        for (int row = 0; row <= lastRow; ++row) {
            const auto lat = nav::latitudeTerms(merc_inv(0, r.ymmin0 + row * r.yint, q.plateCarree).lat, hrv);
            for (int c = 0; c <= lastCol; ++c) {
                const auto& lo = lon[static_cast<std::size_t>(c)];
                sample(hrv ? nav::geoToHrv(lat, lo) : nav::geoToVisIr(lat, lo), row, c);
            }
        }
    } else {
        // The polar grid is stored turned by half a turn (lastRow − row, lastCol − c); gridPlace
        // and gridCell undo the same turn.
        for (int row = 0; row <= lastRow; ++row)
            for (int c = 0; c <= lastCol; ++c) {
                const auto geo = polar_inv(q.lon0, q.lat0, r.xmmin0 + c * r.xint, r.ymmin0 + row * r.yint);
                if (!geo) continue;
                sample(hrv ? nav::geoToHrv(geo->lon, geo->lat, nav) : nav::geoToVisIr(geo->lon, geo->lat, nav),
                       lastRow - row, lastCol - c);
            }
    }

    // Grid cell of a geographic point, when it lies strictly inside the extents.
    auto gridCell = [&](double lon, double lat) -> std::optional<std::pair<int, int>> {
        const auto p = q.polar ? polar_dir(q.lon0, q.lat0, lon, lat) : std::optional(merc_dir(lon, lat, q.plateCarree));
        if (!p || !(p->x > r.xmmin0 && p->x < r.xmmax0 && p->y > r.ymmin0 && p->y < r.ymmax0)) return std::nullopt;
        // Rounding is half-even: an offset of 0.0025 with steps of 0.001 gives 2.5, which becomes
        // row 2.
        int row = roundHalfEven((p->y - r.ymmin0) / r.yint), col = roundHalfEven((p->x - r.xmmin0) / r.xint);
        if (q.polar) row = lastRow - row, col = lastCol - col;
        return std::pair{row, col};
    };
    auto paint = [&](int row, int col, Rgb c) {
        // Clamping piles markers near the edge onto the border cells instead of dropping them.
        row = std::clamp(row, 0, lastRow);
        col = std::clamp(col, 0, lastCol);
        gp.at(0, row, col) = c.r;
        gp.at(1, row, col) = c.g;
        gp.at(2, row, col) = c.b;
    };
    if (q.towns)
        for (const auto& t : q.townList)
            if (const auto cell = gridCell(t.at.lon, t.at.lat)) {
                // The red 3×3 core is painted over the green 5×5 square, leaving a green ring. All
                // marker bytes are 0 or 255, which projectionLook leaves out of its statistics.
                for (int dr = -2; dr <= 2; ++dr)
                    for (int dc = -2; dc <= 2; ++dc) paint(cell->first + dr, cell->second + dc, {0, 255, 0});
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) paint(cell->first + dr, cell->second + dc, {255, 0, 0});
            }
    // Coast points are painted after the towns, so they overwrite town markers where the two meet.
    if (q.waterBounds)
        for (const auto& line : q.coast)
            for (const auto& pt : line)
                if (const auto cell = gridCell(pt.lon, pt.lat)) paint(cell->first, cell->second, {255, 255, 0});
    r.ok = true;
    return r;
}

std::optional<nav::GeoPoint> gridPlace(const RemapResult& r, int row, int col) {
    if (!r.polar) return merc_inv(r.xmmin0 + col * r.xint, r.ymmin0 + row * r.yint, r.plateCarree);
    // The polar grid is stored turned by half a turn (see remap).
    return polar_inv(r.lon0, r.lat0, r.xmmin0 + (r.lastCol - col) * r.xint, r.ymmin0 + (r.lastRow - row) * r.yint);
}

// Without "mercator" in the line, the offered corners come back unchanged. The next four
// blank-separated words are west, north, east and south. Example: "mercator -10 60 30 35 1 0"
// gives west −10, north 60, east 30, south 35, oneToOne on and frozen off.
MercatorLine mercadea(const std::string& line, const Corners& offered) {
    MercatorLine out;
    out.corners = offered;
    const auto at = line.find("mercator");
    if (at == std::string::npos) return out;
    std::string rest = line.size() > at + 9 ? line.substr(at + 9) : std::string{};
    std::array<std::string, 4> words;
    for (auto& w : words) {
        const auto blank = rest.find(' ');
        w = rest.substr(0, blank);
        rest = blank == std::string::npos ? std::string{} : rest.substr(blank + 1);
    }
    auto number = [](const std::string& t) -> std::optional<double> {
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        // A word must parse entirely as a finite number. Two blanks in a row leave an empty word,
        // which fails.
        if (t.empty() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
        return v;
    };
    const auto west = number(words[0]), north = number(words[1]), east = number(words[2]), south = number(words[3]);
    // A missing south gives zero corners and false flags. The other corners fall back to 0.
    if (!south) return {{0, 0, 0, 0}, false, false};
    out.corners = {east.value_or(0), *south, west.value_or(0), north.value_or(0)};
    out.oneToOne = !rest.empty() && rest[0] == '1';
    out.frozen = rest.size() > 2 && rest[2] == '1';
    return out;
}

PlaneTables projectionLook(const Raster& gp, const PictureGeometry& geo, int contrastLevel, bool invertedSingle,
                           bool copy, bool hrv) {
    std::array<double, 3> mean{}, sd{};
    std::array<long, 3> count{};
    for (int p = 0; p < 3; ++p) {
        double sum = 0, sq = 0;
        // Counting from 1 keeps the division defined for an empty plane; a count still at 1 means
        // no value was counted.
        long n = 1;
        for (int row = 0; row < geo.height; ++row)
            for (int x = 0; x < geo.width; ++x) {
                const int v = gp.at(p, row, x);
                // 0 (no data) and 255 (marker colours) are left out of the mean and spread.
                if (v == 0 || v == 255) continue;
                sum += v;
                sq += static_cast<double>(v) * v;
                ++n;
            }
        const auto i = static_cast<std::size_t>(p);
        mean[i] = sum / static_cast<double>(n);
        const double var = sq / static_cast<double>(n) - mean[i] * mean[i];
        sd[i] = var > 0 ? std::sqrt(var) : 120.0;
        count[i] = n;
    }
    // contrastLevel −1 to 3 gives gains of 70 to 270 in steps of 50, clamped to 20 below and 320
    // above.
    const double gain = contrastLevel < -1 ? 20 : contrastLevel > 3 ? 320 : 120 + 50 * contrastLevel;
    PlaneTables look{};
    for (std::size_t i = 0; i < 3; ++i)
        for (int v = 0; v < 256; ++v) {
            double value = 0;
            // Without HRV, blank tables result when the blue plane counted nothing and this
            // plane's mean is 0. Copy keeps the bytes unchanged.
            if (!hrv && count[2] == 1 && mean[i] == 0) value = 0;
            else if (!hrv && copy) value = v;
            else {
                // Example: mean 100, sd 20, gain 120 and v 110 give trunc(59.7) = 59, so 186, or
                // 68 when inverted.
                const double dlt = std::trunc((v - mean[i]) * gain / (sd[i] + 0.1));
                value = !hrv && invertedSingle ? 127 - dlt : 127 + dlt;
            }
            look[i][static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
        }
    return look;
}

Image24 bitmapea_cp(const Raster& gp, const PictureGeometry& geo, const PlaneTables& look) {
    Image24 out(std::max(geo.width, 0), std::max(geo.height, 0));
    for (int y = 0; y < out.height; ++y) {
        // The image's top row is the last raster row, since raster row 0 is the southernmost.
        const int row = out.height - 1 - y;
        for (int x = 0; x < out.width; ++x) {
            // A cell no picture cell fell into holds no data: black, also when infrared is
            // drawn inverted (no data is not cold cloud).
            if (gp.at(0, row, x) == 0 && gp.at(1, row, x) == 0 && gp.at(2, row, x) == 0) continue;
            for (int p = 0; p < 3; ++p)
                out.pixel(x, y)[p] = look[static_cast<std::size_t>(p)][gp.at(p, row, x)];
        }
    }
    return out;
}

Image24 takeToMain(const Raster& gp, const RemapResult& projected, const PlaneTables& look,
                   const PictureGeometry& main, Raster& g) {
    // The copy is limited by the main window, the grid and the raster, whichever is smallest.
    // Main-raster cells beyond that limit keep their old bytes.
    const int w = std::min({main.width, projected.lastCol + 1, kRasterCols});
    const int h = std::min({main.height, projected.lastRow + 1, kRasterRows});
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) g.at(p, r, c) = gp.at(p, r, w - 1 - c);
    return renderTables(g, main, look, true);
}

}  // namespace tesmar::display
