/*
 * Draws a Sentinel-3 product into the raster, either as an overview or as a full view around a
 * click. Both entry points run prepare, obtain the frame, read the band values, and only then call
 * draw, so a refusal returns before the raster is touched. A full view may take its frame from a
 * matching overview's source instead of reading it. draw is shared and differs only by placeOf,
 * which maps a picture pixel to a position in the values read: the subsampled grid for the
 * overview, a clamped block for the full view. SLSTR extremes are stored in the source so a full
 * view can reuse them.
 */
#include "viewer/missions/sentinel3_picture.h"

#include <algorithm>
#include <cmath>

#include "viewer/display/stretch.h"

namespace tesmar::missions {

namespace {

using formats::NetcdfVariable;

// What a request needs before any band is read: the kind, and the coast points.
struct Preparation {
    Sentinel3Kind kind = Sentinel3Kind::Olci;
    bool coast = false;
    std::vector<CoastPoint> points;
};

station::Result<Preparation> prepare(const Sentinel3Request& r) {
    using R = station::Result<Preparation>;
    std::error_code ec;
    if (!std::filesystem::is_directory(r.product, ec)) return R::failure(r.product.string() + ": no such directory");
    const auto kind = sentinel3KindOf(r.product);
    if (!kind) return R::failure(r.product.string() + ": " + kind.error());
    Preparation p;
    p.kind = *kind;
    // SLSTR products carry no coast points.
    p.coast = r.coast && p.kind == Sentinel3Kind::Olci;
    if (p.coast) {
        auto points = readSentinelCoast(r.station / "coast.txt");
        if (!points) return R::failure(points.error());
        p.points = std::move(*points);
    }
    return p;
}

// Where each picture pixel's value lies among the values read: (k, j), or none (black).
struct ValuePlace {
    // -1 marks a picture pixel with no value: draw leaves its cells at the cleared 0 and paints
    // the pixel black after rendering.
    long k = -1, j = -1;
};

// Fills raster rows 0..gsizev and columns 0..gsize from the values, with the cells'
// geolocation when it was read, then the coast points; renders the picture.
template <class PlaceOf>
void draw(const Sentinel3Request& r, const Preparation& prep, const Sentinel3Values& values,
          const Sentinel3Source& source, PlaceOf placeOf, display::Raster& g,
          Sentinel3Picture& out) {
    const auto geo = sentinel3Geometry();
    const bool olci = source.frame.kind == Sentinel3Kind::Olci;
    // Without the geolocation no cell gets a position, and locateCoastPoints then finds nothing.
    const bool located = prep.coast && values.longitude && values.latitude;
    CellGeolocation cells;
    g.fill(0);
    for (int y = 0; y < geo.height; ++y)
        for (int x = 0; x < geo.width; ++x) {
            const auto at = placeOf(x, y);
            if (at.k < 0) continue;
            const int row = geo.rasterRow(y), column = geo.rasterCol(x);
            for (int p = 0; p < 3; ++p) {
                const auto& band = values.bands[static_cast<std::size_t>(p)];
                const auto v = band.at(at.k, at.j);
                g.at(p, row, column) =
                    olci ? olciByte(band, v)
                         : slstrByte(band, source.extremes[static_cast<std::size_t>(p)], v);
            }
            if (located) {
                const auto lon = values.longitude->at(at.k, at.j);
                const auto lat = values.latitude->at(at.k, at.j);
                // Degrees x 10^6 to hundredths, truncated as the integer division does.
                if (!values.longitude->isFill(lon) && !values.latitude->isFill(lat))
                    cells.set({row, column}, lon / 10000, lat / 10000);
            }
        }
    std::vector<RasterCell> coast;
    if (prep.coast) {
        coast = locateCoastPoints(cells, prep.points);
        // The coast cells are also written into the raster as grey 255 before rendering; a point
        // found twice in one cell counts twice in coastPoints.
        for (const auto& c : coast) g.setGrey(c.row, c.column, 255);
        out.coastPoints = static_cast<int>(coast.size());
    }
    out.geometry = geo;
    if (r.stretch) {
        display::ContrastControls c;
        c.contrastLevel = r.contrast;
        out.picture = display::bitmapea_c(g, geo, display::PictureKind::Composite, c);
    } else {
        out.picture = display::bitmapea(g, geo);
    }
    // Beyond the frame stays black whatever the stretch makes of 0.
    for (int y = 0; y < geo.height; ++y)
        for (int x = 0; x < geo.width; ++x)
            if (placeOf(x, y).k < 0) {
                auto* px = out.picture.pixel(x, y);
                px[0] = px[1] = px[2] = 0;
            }
    // White whatever the stretch makes of 255.
    for (const auto& c : coast) {
        auto* px = out.picture.pixel(geo.pictureX(c.column), geo.pictureY(c.row));
        px[0] = px[1] = px[2] = 255;
    }
    out.title = sentinel3Title(source.frame.kind, source.frame.rgb, productName(source.frame.dir));
}

// An overview's source is reused only for the same directory and band entries. It must also have
// read the geolocation when coast points are asked, and for SLSTR its extremes must already be
// known.
bool sameProduct(const Sentinel3Source& s, const Sentinel3Request& r, bool coast) {
    return s.frame.dir == r.product && s.frame.rgb == r.rgb && (!coast || s.frame.geolocation) &&
           (s.frame.kind == Sentinel3Kind::Olci || s.extremesKnown);
}

void takeExtremes(Sentinel3Source& s, const Sentinel3Values& values) {
    for (std::size_t p = 0; p < 3; ++p) {
        const auto& b = values.bands[p];
        // A plane whose values are all fill has no minimum and gets no extremes, and slstrByte
        // then gives 0 throughout.
        s.extremes[p] = b.minimum ? PlaneExtremes{{*b.minimum, *b.maximum}} : std::nullopt;
    }
    s.extremesKnown = true;
}

}  // namespace

display::PictureGeometry sentinel3Geometry() {
    display::PictureGeometry g;
    g.width = kSentinelGsize + 1;
    g.height = kSentinelGsizev + 1;
    g.lastRow = kSentinelGsizev;
    g.lastCol = kSentinelGsize;
    return g;
}

std::uint8_t olciByte(const NetcdfVariable& band, std::int32_t value) {
    if (band.isFill(value)) return 0;
    // The 16-bit cast keeps a negative value's low bits: -1 gives 0xFFFF and byte 255, while
    // 0x1234 gives 0x12.
    return static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
}

std::uint8_t slstrByte(const NetcdfVariable& band, const PlaneExtremes& extremes,
                       std::int32_t value) {
    if (band.isFill(value) || !extremes) return 0;
    // Example: extremes 100 and 355 map 100 to 0 and 355 to 254.999, rounded to 255. The 0.001
    // keeps the divisor non-zero when both extremes are equal, and values outside the extremes
    // clamp to 0 or 255.
    const auto low = static_cast<double>(extremes->first);
    const auto high = static_cast<double>(extremes->second);
    // The default rounding mode rounds halves to even.
    const double scaled = std::nearbyint((value - low) * 255 / (high + 0.001 - low));
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

bool insideOverview(const Sentinel3Frame& f, int x, int y) {
    // Position x shows product column sC x, so it is inside while that column exists. Example:
    // with C = 4865 and sC = 6, x 810 is column 4860, inside, and x 811 is column 4866, outside.
    return x >= 0 && y >= 0 && static_cast<long>(f.steps.columns) * x < f.columns &&
           static_cast<long>(f.steps.rows) * y < f.rows;
}

station::Result<Sentinel3Picture> sentinel3Overview(const Sentinel3Request& r, display::Raster& g) {
    using R = station::Result<Sentinel3Picture>;
    const auto prep = prepare(r);
    if (!prep) return R::failure(prep.error());
    Sentinel3Picture out;
    auto frame = sentinel3Frame(r.product, prep->kind, r.rgb, prep->coast, r.limit);
    if (!frame) return R::failure(frame.error());
    out.source.frame = std::move(*frame);
    const auto& f = out.source.frame;
    formats::NetcdfRequest request;
    request.every = std::array<long, 2>{f.steps.rows, f.steps.columns};
    request.extremes = f.kind == Sentinel3Kind::Slstr;
    request.limit = r.limit;
    const auto values = readSentinel3Values(f, request);
    if (!values) return R::failure(values.error());
    if (request.extremes) takeExtremes(out.source, *values);
    const long rows = values->bands[0].sampling.rows, columns = values->bands[0].sampling.columns;
    draw(
        r, *prep, *values, out.source,
        [&](int x, int y) {
            // This is value (y, x) of the subsampled grid; a pixel past the grid's size stays
            // black.
            return y < rows && x < columns ? ValuePlace{y, x} : ValuePlace{};
        },
        g, out);
    out.prodnr = kSentinelOverviewProdnr;
    return out;
}

station::Result<Sentinel3Picture> sentinel3FullView(const Sentinel3Request& r,
                                                    const Sentinel3Source* overview, int x, int y,
                                                    display::Raster& g) {
    using R = station::Result<Sentinel3Picture>;
    const auto prep = prepare(r);
    if (!prep) return R::failure(prep.error());
    Sentinel3Picture out;
    out.full = true;
    if (overview && sameProduct(*overview, r, prep->coast)) {
        out.source = *overview;
    } else {
        auto frame = sentinel3Frame(r.product, prep->kind, r.rgb, prep->coast, r.limit);
        if (!frame) return R::failure(frame.error());
        out.source.frame = std::move(*frame);
    }
    // Set from this request, so a reused overview frame reads longitude and latitude only when
    // coast points are asked now.
    out.source.frame.geolocation = prep->coast;
    const auto& f = out.source.frame;
    if (!insideOverview(f, x, y))
        return R::failure(r.product.string() + ": overview position " + std::to_string(x) + " " +
                          std::to_string(y) + " lies outside the frame (x 0 to " +
                          std::to_string((f.columns - 1) / f.steps.columns) + ", y 0 to " +
                          std::to_string((f.rows - 1) / f.steps.rows) + ")");
    const long centreRow = static_cast<long>(f.steps.rows) * y;
    const long centreColumn = static_cast<long>(f.steps.columns) * x;
    const auto clampRow = [&](long v) { return std::clamp(v, 0L, f.rows - 1); };
    const auto clampColumn = [&](long v) { return std::clamp(v, 0L, f.columns - 1); };
    formats::NetcdfBlock block;
    // The block reaches 370 rows and 460 columns either side of the centre, cut at the frame's
    // edges. Example: centre row 100 gives first row 0 and last row 470, so 471 rows.
    block.firstRow = clampRow(centreRow - kSentinelGsizev / 2);
    block.firstColumn = clampColumn(centreColumn - kSentinelGsize / 2);
    block.rows = clampRow(centreRow + kSentinelGsizev / 2) - block.firstRow + 1;
    block.columns = clampColumn(centreColumn + kSentinelGsize / 2) - block.firstColumn + 1;
    formats::NetcdfRequest request;
    request.block = block;
    // When a reused source already holds SLSTR extremes, they are not read again.
    request.extremes = f.kind == Sentinel3Kind::Slstr && !out.source.extremesKnown;
    request.limit = r.limit;
    const auto values = readSentinel3Values(f, request);
    if (!values) return R::failure(values.error());
    if (request.extremes) takeExtremes(out.source, *values);
    draw(
        r, *prep, *values, out.source,
        [&](int px, int py) {
            // Clamping repeats the edge row or column where the view passes the frame's edge.
            // Subtracting the block's first row and column turns the product position into an
            // index into the block.
            return ValuePlace{
                clampRow(centreRow + py - kSentinelGsizev / 2) - block.firstRow,
                clampColumn(centreColumn + px - kSentinelGsize / 2) - block.firstColumn};
        },
        g, out);
    out.prodnr = kSentinelFullProdnr;
    return out;
}

}  // namespace tesmar::missions
