/*
 * Converts between geographic points and each family's stored line and pixel. It goes through the
 * 3712-line grid of a satellite at 0 degrees (kAtZero), with each family's own scaling, turning
 * and shift; geoToImage and imageToGeo mirror each other step by step. lritWindow turns a centre,
 * scope and picture size into the span of lines and pixels to read. pictureToImage maps a picture
 * cell back to the image point it samples.
 */
#include "viewer/missions/lrit_mapping.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "viewer/scene/data_window.h"

namespace tesmar::missions {

namespace {

constexpr double kGrid = 3712.0;
// The grid of a satellite at 0 degrees: families are moved by their own offsets only.
const nav::Context kAtZero{};

// Brings any longitude into (-180, 180]: 190 gives -170, and -180 gives 180.
double normalLongitude(double lon) {
    while (lon > 180.0) lon -= 360.0;
    while (lon <= -180.0) lon += 360.0;
    return lon;
}

std::optional<nav::GeoPoint> gridToGeo(double line, double column) {
    if (!std::isfinite(line) || !std::isfinite(column)) return std::nullopt;
    // Clamping to 1 .. 3712 before rounding pins points past the grid edge to the edge instead of
    // refusing them.
    const int l = nav::roundHalfEven(std::clamp(line, 1.0, kGrid));
    const int c = nav::roundHalfEven(std::clamp(column, 1.0, kGrid));
    return nav::lintogeo(l, c, kAtZero);
}

// Meteosat-7 lines and pixels are the grid's, scaled by the lines of the image (also for
// the pixels) and truncated; the two-satellite anaglyph looks them up so.
double meteosat7Scale(const LritFamily& f) { return f.lines() / kGrid; }

}  // namespace

std::optional<ImagePoint> geoToImage(const LritFamily& f, nav::GeoPoint p) {
    const int nline = f.lines(), nbco = f.pixelsPerLine;
    switch (f.id) {
        case LritFamilyId::Meteosat7Visible:
        case LritFamilyId::Meteosat7Infrared: {
            const auto g = nav::geoToVisIr(p.lon - f.subLongitude, p.lat, kAtZero);
            if (!g) return std::nullopt;
            const double k = meteosat7Scale(f);
            return ImagePoint{static_cast<int>(std::trunc(g->line * k)),
                              static_cast<int>(std::trunc(g->column * k))};
        }
        case LritFamilyId::Himawari:
        case LritFamilyId::Mtsat: {
            // Stored from the north and the west: the grid turned round.
            const auto g = nav::geoToVisIr(p.lon - f.subLongitude, p.lat, kAtZero);
            if (!g) return std::nullopt;
            return ImagePoint{nav::roundHalfEven((1 - g->line / kGrid) * nline) - 1,
                              nav::roundHalfEven((1 - g->column / kGrid) * nbco)};
        }
        case LritFamilyId::Goes: {
            // The GOES images sit on the grid turned round and moved by 2 and 7 degrees.
            const auto g = nav::geoToVisIr(-(p.lon - f.subLongitude) - 2, -p.lat - 7, kAtZero);
            if (!g) return std::nullopt;
            return ImagePoint{
                nav::roundHalfEven(nline / kGrid * (g->line - 1856) + nline / 2.0) - 1,
                nav::roundHalfEven(nbco / kGrid * (g->column - 1856) + nbco / 2.0)};
        }
        case LritFamilyId::MsgLrit: {
            const auto g = nav::geoToVisIr(p.lon, p.lat, kAtZero);
            if (!g) return std::nullopt;
            // MSG LRIT uses the grid lines as they are, with no sub-satellite offset.
            return ImagePoint{g->line - 1, g->column};
        }
    }
    return std::nullopt;
}

std::optional<nav::GeoPoint> imageToGeo(const LritFamily& f, ImagePoint p) {
    const double nline = f.lines(), nbco = f.pixelsPerLine;
    std::optional<nav::GeoPoint> g;
    switch (f.id) {
        case LritFamilyId::Meteosat7Visible:
        case LritFamilyId::Meteosat7Infrared: {
            const double k = meteosat7Scale(f);
            g = gridToGeo((p.line + 0.5) / k, (p.pixel + 0.5) / k);
            if (g) g->lon += f.subLongitude;
            break;
        }
        case LritFamilyId::Himawari:
        case LritFamilyId::Mtsat:
            g = gridToGeo((1 - (p.line + 1) / nline) * kGrid, (1 - p.pixel / nbco) * kGrid);
            if (g) g->lon += f.subLongitude;
            break;
        case LritFamilyId::Goes:
            g = gridToGeo((p.line + 1 - nline / 2) * kGrid / nline + 1856,
                          (p.pixel - nbco / 2) * kGrid / nbco + 1856);
            if (g) *g = nav::GeoPoint{f.subLongitude - g->lon - 2, -g->lat - 7};
            break;
        case LritFamilyId::MsgLrit: g = gridToGeo(p.line + 1, p.pixel); break;
    }
    // Longitudes are normalized only after the family's offset is added back.
    if (g) g->lon = normalLongitude(g->lon);
    return g;
}

std::optional<LritWindow> lritWindow(const LritFamily& f, nav::GeoPoint centre, int scope,
                                     int gsize, int gsizev) {
    const auto c = geoToImage(f, centre);
    if (!c) return std::nullopt;
    LritWindow w;
    // Scope 1 .. 5 gives degra 5 .. 1; a scope outside that range is clamped first.
    w.degra = 6 - std::clamp(scope, 1, 5);
    w.centre = *c;
    if (f.id == LritFamilyId::MsgLrit) {
        // The window a full-disk Native file would give.
        WindowRequest r;
        r.fi = centre.lon;
        r.la = centre.lat;
        r.scopeSlider = scope;
        r.gsize = gsize;
        r.gsizev = gsizev;
        r.ncha = 9;
        const auto d = leedatos(NativeScene{}, kAtZero, r);
        w.filp = d.fil, w.lalp = d.lal, w.ficp = d.fic, w.lacp = d.lac;
        return w;
    }
    // Half the picture size in cells, times degra, gives the half-span in image lines and pixels.
    // For example, gsizev 600 and degra 2 give 600 lines on each side.
    const int hh = (gsizev / 2) * w.degra, hw = (gsize / 2) * w.degra;
    const int nline = f.lines(), nbco = f.pixelsPerLine;
    const int u = c->line + 1, i = c->pixel;
    // Each edge is clamped into 1 .. nline or 1 .. nbco on its own, so a centre near the border
    // gives a window cut short, not shifted.
    w.lalp = std::min(nline, std::max(1, u + hh));
    w.filp = std::min(nline, std::max(1, u - hh));
    w.lacp = std::max(1, std::min(nbco, i + hw));
    w.ficp = std::max(1, std::min(nbco, i - hw));
    if (w.lalp < w.filp) std::swap(w.lalp, w.filp);
    return w;
}

std::optional<ImagePoint> pictureToImage(const LritFamily& f, const LritWindow& w, int x, int y) {
    const int width = w.width(), height = w.height();
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    // Flipped families read the picture from the opposite corner.
    const int row = f.flipped ? height - 1 - y : y;
    const int col = f.flipped ? width - 1 - x : x;
    const int d = w.degra;
    // The one multiple of the step among the lines (pixels) the cell stands for.
    const auto sampled = [d](int first, int cell) {
        const int from = first + cell * d;
        // Rounds the first line a cell covers up to a multiple of d. With d 3 and first 10, cell 0
        // covers 10 .. 12 and gives 12, and cell 1 covers 13 .. 15 and gives 15.
        return (from + d - 1) / d * d;
    };
    const int u = sampled(w.filp, row), i = sampled(w.ficp, col);
    // A sampled line or pixel at or past the window's last one lies outside the picture.
    if (u >= w.lalp || i >= w.lacp) return std::nullopt;
    return ImagePoint{u - 1, i};
}

}  // namespace tesmar::missions
