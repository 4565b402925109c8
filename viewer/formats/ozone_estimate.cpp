/*
 * Estimates an ozone index over the picture on screen. readOzoneCounts and ozonePicture gather
 * both channels' counts and each cell's grid position. show_ozone then walks the staggered box
 * centres: it sums each box's radiances from tables built once per call, fits the one-layer model,
 * and keeps boxes with a finite layer temperature above kColdestLayer and a finite index. Each
 * kept box writes its index on the whole-degree grid and adds a coloured square. Afterwards the
 * grid's extremes are taken, it is smoothed, its empty cells are filled just below the minimum,
 * and contours are traced when the levels would differ. The legend is added whether or not any box
 * was kept.
 */
#include "viewer/formats/ozone_estimate.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/unpack10.h"
#include "viewer/compose/colour_scale.h"
#include "viewer/display/picture_fill.h"
#include "viewer/formats/contour_drawing.h"
#include "viewer/formats/contour_labels.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/channels.h"
#include "viewer/scene/line_reader.h"

namespace tesmar::formats {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
// The search tries tau = t / 100 for t = 1 .. kTauSteps, so 0.01 up to 1.00 in steps of 0.01.
constexpr int kTauSteps = 100;
// An E^2 must fall below this to win. A box whose every E is NaN, or whose every E^2 is this large
// or larger, keeps won false.
constexpr double kStartE2 = 1e40;
// Below it the layer is colder than any cloud top: the fit found no layer.
constexpr double kColdestLayer = 180.0;
// Any larger finite index is returned as this cap.
constexpr int kNoIndexAbove = 99;

// Each spectral radiance depends on one 10-bit count only: the per-cell work of the estimate
// is two look-ups.
struct RadianceTables {
    // Indexed by a 10-bit count: b by the window count, l by the ozone count.
    std::array<double, 1024> b{}, l{};

    // cellRadiances makes B from the window count alone and L from the ozone count alone. Passing
    // one count for both therefore fills both tables in a single call, 1024 calls in all.
    explicit RadianceTables(const OzoneCalibration& cal) {
        for (int count = 0; count < 1024; ++count) {
            const auto r = cellRadiances(cal, static_cast<std::uint16_t>(count),
                                         static_cast<std::uint16_t>(count));
            b[static_cast<std::size_t>(count)] = r.b;
            l[static_cast<std::size_t>(count)] = r.l;
        }
    }
};

// Takes the cells within kOzoneBoxHalf of the centre, clipped to the counts' edges, so a border
// box has fewer cells. For example, with height 45 a centre at row 40 takes rows 30..44, only 15
// rows. The & 1023 keeps any count inside the 1024-entry tables.
BoxSums sumBox(const OzoneCounts& counts, const RadianceTables& tables, BoxCentre centre) {
    BoxSums s;
    const int y0 = std::max(centre.r - kOzoneBoxHalf, 0);
    const int y1 = std::min(centre.r + kOzoneBoxHalf, counts.height - 1);
    const int x0 = std::max(centre.c - kOzoneBoxHalf, 0);
    const int x1 = std::min(centre.c + kOzoneBoxHalf, counts.width - 1);
    for (int y = y0; y <= y1; ++y) {
        const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(counts.width);
        for (int x = x0; x <= x1; ++x) {
            const auto i = at + static_cast<std::size_t>(x);
            s.add({tables.b[counts.window[i] & 1023u], tables.l[counts.ozone[i] & 1023u]});
        }
    }
    return s;
}

// Truncates toward zero: 3.7 gives 3 and -3.7 gives -3.
int truncated(double v) {
    return static_cast<int>(std::trunc(v));
}

// The extremes of the non-zero cells of the box; damin starts at 100, above any index.
void gridExtremes(ContourGrid& g) {
    // Zero is the grid's empty mark, so zero cells count toward neither extreme. A box with no
    // non-zero cell keeps damax 0 and damin 100.
    g.damax = 0;
    g.damin = 100;
    for (int lat = g.imin; lat <= g.imax; ++lat)
        for (int lon = g.jmin; lon <= g.jmax; ++lon)
            if (const int v = g.at(lat, lon); v != 0) {
                g.damax = std::max<double>(g.damax, v);
                g.damin = std::min<double>(g.damin, v);
            }
}

display::DrawOp square(int x1, int y1, int x2, int y2, display::Rgb colour) {
    display::DrawOp op;
    op.kind = display::DrawOp::Kind::Square;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.pen = op.fill = colour;
    return op;
}

}  // namespace

// The calibration array is indexed from zero, so channel 8 is element 7.
OzoneCalibration ozoneCalibration(const NativeScene& scene) {
    OzoneCalibration c;
    c.ozone = scene.calibration[kOzoneChannel - 1];
    c.window = scene.calibration[kWindowChannel - 1];
    c.ozoneWaveFac = channels::waveFac(kOzoneChannel);
    c.windowWaveFac = channels::waveFac(kWindowChannel);
    return c;
}

// B: the window count's radiance is made spectral at the window wavelength and turned into a
// temperature, then the black-body radiance at that temperature is evaluated at the ozone
// wavelength. L is the ozone count's radiance made spectral at the ozone wavelength.
CellRadiances cellRadiances(const OzoneCalibration& cal, std::uint16_t ozoneCount,
                            std::uint16_t windowCount) {
    const double lambda9 = cal.windowLambda(), lambda8 = cal.ozoneLambda();
    const double l9 = calib::toSpectral(calib::countRadiance(cal.window, windowCount), lambda9);
    const double t9 = calib::temperature(lambda9, l9);
    return {calib::radiance(lambda8, t9),
            calib::toSpectral(calib::countRadiance(cal.ozone, ozoneCount), lambda8)};
}

// Rearranges mL = (1 - tau) mB + tau Ic. For example, mB 10, mL 8 and tau 0.5 give Ic = (5 - 10 +
// 8) / 0.5 = 6. With n 0 this divides by zero, which fitBox rules out before calling.
double layerRadiance(const BoxSums& s, double tau) {
    const double mB = s.sumB / s.n, mL = s.sumL / s.n;
    return (tau * mB - mB + mL) / tau;
}

double fitResidual(const BoxSums& s, double tau, double ic) {
    const double mB = s.sumB / s.n, mL = s.sumL / s.n;
    return tau * ic * ic - 2 * tau * ic * mB + (mB - mL) * ic + (tau - 1) * s.sumB2 / s.n +
           s.sumLB / s.n;
}

BoxFit fitBox(const BoxSums& s) {
    BoxFit fit;
    // For example, four cells each with B 2 give n sumB2 = 64 against 1.001 x 64, so the box
    // counts as not varied and is not fitted.
    fit.varied = s.n > 0 && s.n * s.sumB2 - 1.001 * s.sumB * s.sumB > 0;
    if (!fit.varied) return fit;
    double best = kStartE2;
    for (int t = 1; t <= kTauSteps; ++t) {
        const double tau = t / 100.0;
        const double ic = layerRadiance(s, tau);
        const double e = fitResidual(s, tau, ic);
        // A later tau wins only on a strictly smaller E^2; a NaN never does.
        if (e * e < best) {
            best = e * e;
            fit.won = true;
            fit.tau = tau;
            fit.ic = ic;
            fit.e = e;
        }
    }
    return fit;
}

// For example, tau 0.5 gives ln 2, about 0.693. The search's last step, tau 1.00, is the one that
// takes 10.
double opticalDepth(double tau) {
    return tau > 0 && tau < 1 ? -std::log(1 - tau) : 10.0;
}

// psi is the cosine of the angle at the Earth's centre between the point and the sub-satellite
// point. rr scales h by a factor that grows with the absolute latitude.
double viewingCosine(double lat, double lonFromSatellite, double h) {
    const double phi = lat * kDegree, lambda = lonFromSatellite * kDegree;
    const double rr = (1 + std::fabs(std::sin(phi)) / 297) * h / 6378;
    const double psi = std::cos(phi) * std::cos(lambda);
    const double theta = std::atan((std::sqrt(1 - psi * psi) * rr + 1) / rr / psi);
    return std::cos(theta);
}

// For example, cos(theta) 0.8 and tau 0.5 give 0.8 x 0.693 / 2.5 = 0.222, so k = 22.
std::optional<int> ozoneIndex(double lat, double lonFromSatellite, double tau, double h) {
    const double o = viewingCosine(lat, lonFromSatellite, h) * opticalDepth(tau) / 2.5;
    const double k = std::nearbyint(100 * o);
    if (!std::isfinite(k)) return std::nullopt;
    return k <= kNoIndexAbove ? static_cast<int>(k) : kNoIndexAbove;
}

// For example, Tc 221 gives 126. Tc 242.5 or above gives 255, and Tc 200 or below gives 0.
int squareColourIndex(double tc) {
    const double a = std::nearbyint((tc - 200) * 6);
    if (!(a > 0)) return 0;  // NaN too: the caller skips such boxes before colouring
    return a >= 255 ? 255 : static_cast<int>(a);
}

// For example, width 50 and height 50 give row 20 at columns 20 and 40, and row 40 at columns 10
// and 30. A picture of 20 rows or fewer gets no centre.
std::vector<BoxCentre> boxCentres(int width, int height) {
    std::vector<BoxCentre> out;
    bool firstRow = true;
    for (int r = kOzoneBoxStep; r < height; r += kOzoneBoxStep) {
        for (int c = firstRow ? kOzoneBoxStep : kOzoneBoxStep / 2; c < width; c += kOzoneBoxStep)
            out.push_back({r, c});
        firstRow = false;
    }
    return out;
}

// For example, e 0 gives W = trunc(1 + 2) + 1 = 4, half-width 2. e 0.96 gives sqrt(25) = 5, W = 8,
// half-width 4. A negative e counts as 0, and a NaN e gives no half-width.
std::optional<int> reductionHalfWidth(double e, int side) {
    if (!(e < 1)) return std::nullopt;
    const double w = std::trunc(std::sqrt(1 / (1 - std::max(e, 0.0))) + 2) + 1;
    // A grid almost without data asks for a window far wider than the box; from any cell a
    // half-width of side - 1 already takes the whole box in.
    const double limit = std::max(side - 1, 0);
    return static_cast<int>(std::min(std::trunc(w / 2), limit));
}

void pofreduction(ContourGrid& g) {
    // A box still at its inverted starting bounds has no cells.
    if (g.imin > g.imax || g.jmin > g.jmax) return;
    const int rows = g.imax - g.imin + 1, columns = g.jmax - g.jmin + 1;
    // Every cell of the box counts, its last row and column too, so a box of one row or
    // column is no division by zero.
    int empty = 0;
    for (int lat = g.imin; lat <= g.imax; ++lat)
        for (int lon = g.jmin; lon <= g.jmax; ++lon) empty += g.at(lat, lon) == 0;
    // For example, a 10 x 10 box with 96 empty cells gives e 0.96 and half-width 4.
    const auto w =
        reductionHalfWidth(static_cast<double>(empty) / (rows * columns), std::max(rows, columns));
    // Only a box whose every cell is empty gets no window.
    if (!w) return;

    // Means go to a separate buffer first, so each window reads unsmoothed values; writing in
    // place would feed earlier means into later ones.
    std::vector<int> smoothed(static_cast<std::size_t>(rows) * columns);
    for (int lat = g.imin; lat <= g.imax; ++lat)
        for (int lon = g.jmin; lon <= g.jmax; ++lon) {
            long sum = 0;
            int n = 0;
            for (int i = std::max(lat - *w, g.imin); i <= std::min(lat + *w, g.imax); ++i)
                for (int j = std::max(lon - *w, g.jmin); j <= std::min(lon + *w, g.jmax); ++j)
                    if (const int v = g.at(i, j); v != 0) {
                        sum += v;
                        ++n;
                    }
            // A window with no non-zero cell stays 0, and show_ozone fills it later.
            smoothed[static_cast<std::size_t>(lat - g.imin) * columns + (lon - g.jmin)] =
                n == 0 ? 0 : truncated(static_cast<double>(sum) / n);
        }
    for (int lat = g.imin; lat <= g.imax; ++lat)
        for (int lon = g.jmin; lon <= g.jmax; ++lon)
            g.set(lat, lon,
                  smoothed[static_cast<std::size_t>(lat - g.imin) * columns + (lon - g.jmin)]);
}

display::DrawList ozoneLegend(int width, int height, bool reverseColours) {
    // The bar's left end sits far enough in for the last text ("242 K", starting 238 pixels
    // in) to fit, and its foot a little above the picture's bottom.
    constexpr int kFromRight = 280, kFromBottom = 45, kBarHeight = 25;
    // On a picture narrower than 280 pixels or lower than 45, the bar is held at the left or top
    // edge.
    const int x0 = std::max(width - kFromRight, 0), y0 = std::max(height - kFromBottom, 0);
    display::DrawList out;
    // The bar is drawn as one vertical line per colour step, so it is kScaleSteps pixels wide.
    for (int i = 0; i < compose::kScaleSteps; ++i) {
        display::DrawOp op;
        op.kind = display::DrawOp::Kind::Line;
        op.x1 = op.x2 = x0 + i;
        op.y1 = y0 + 1;
        op.y2 = y0 + kBarHeight;
        op.pen = op.fill = compose::roveaz(i, reverseColours);
        out.push_back(op);
    }
    const struct {
        int dx;
        const char* text;
    } texts[] = {{5, "200 K"}, {122, "221 K"}, {238, "242 K"}};
    for (const auto& t : texts) {
        display::DrawOp op;
        op.kind = display::DrawOp::Kind::Text;
        op.x1 = x0 + t.dx;
        op.y1 = y0 + 6;
        op.text = t.text;
        op.boxed = true;
        out.push_back(op);
    }
    return out;
}

display::DrawList OzoneEstimate::marks() const {
    display::DrawList out = squares;
    out.insert(out.end(), lines.begin(), lines.end());
    out.insert(out.end(), legend.begin(), legend.end());
    return out;
}

OzoneEstimate show_ozone(const OzoneCounts& counts, const OzoneCalibration& cal,
                         const OzonePicture& picture, const OzoneRequest& request) {
    OzoneEstimate out;
    auto& g = out.grid;
    // The bounds start inverted, min above max, so the first kept box sets all four. With no kept
    // box they stay inverted.
    g.imin = 90;
    g.imax = -90;
    g.jmin = 180;
    g.jmax = -180;
    // Built once per call, so each cell of each box costs two look-ups rather than two radiance
    // evaluations.
    const RadianceTables tables(cal);
    const double lambda8 = cal.ozoneLambda();
    // Only cells covered by both the picture and the counts are boxed.
    const int width = std::min(picture.width, counts.width);
    const int height = std::min(picture.height, counts.height);

    for (const auto centre : boxCentres(width, height)) {
        const auto grid = picture.gridOf(centre.c, centre.r);
        // A centre off the disk has no place on the grid.
        const auto place = nav::lintogeo(grid.line, grid.column, picture.nav);
        if (!place) continue;
        const auto sums = sumBox(counts, tables, centre);
        const auto fit = fitBox(sums);
        // No tau won (the sums were not finite): there is no layer to tell of.
        if (!fit.varied || !fit.won) continue;
        // The layer temperature is that of a black body emitting Ic at the ozone wavelength.
        const double tc = calib::temperature(lambda8, fit.ic);
        if (!std::isfinite(tc) || !(tc > kColdestLayer)) continue;
        const auto index =
            ozoneIndex(place->lat, place->lon - picture.nav.lonShift, fit.tau, picture.h);
        if (!index) continue;

        // Places go on the whole-degree grid by truncation, so -0.5 and 0.7 both land in column 0,
        // and neighbouring boxes can share a grid cell.
        const int lat = truncated(place->lat), lon = truncated(place->lon);
        g.imin = std::min(g.imin, lat);
        g.imax = std::max(g.imax, lat);
        g.jmin = std::min(g.jmin, lon);
        g.jmax = std::max(g.jmax, lon);
        g.set(lat, lon, *index);
        // The square runs from three cells before the centre to four after it, on both axes.
        out.squares.push_back(
            square(centre.c - 3, centre.r - 3, centre.c + 4, centre.r + 4,
                   compose::roveaz(squareColourIndex(tc), request.reverseColours)));
        out.boxes.push_back({centre.r, centre.c, grid.line, grid.column, place->lon, place->lat,
                             sums.n, fit.tau, fit.ic, tc, *index});
    }

    out.gridFilled = !out.boxes.empty();
    if (out.gridFilled) {
        gridExtremes(g);
        pofreduction(g);
        // Cells still empty after smoothing get 90 percent of the unsmoothed minimum, truncated.
        // For example, damin 23 gives 20, below the smallest index found.
        const int fill = truncated(0.9 * g.damin);
        for (int lat = g.imin; lat <= g.imax; ++lat)
            for (int lon = g.jmin; lon <= g.jmax; ++lon)
                if (g.at(lat, lon) == 0) g.set(lat, lon, fill);

        ContourRequest contours;
        // sparse is held at 1 or more, so 1 / sparse stays a probability.
        contours.nlin = std::clamp(request.nlin, 0, kOzoneMaxLevels);
        contours.sparse = std::max(request.sparse, 1);
        // Levels closer than one index apart would be one level drawn over and over.
        const bool levels =
            contours.nlin >= 1 && std::nearbyint((g.damax - g.damin) / contours.nlin) != 0;
        if (levels) {
            out.contours = body_o3(g, contours, picture.contours, seededLabelDraw(request.seed));
            out.lines = contourDrawList(out.contours, {{255, 0, 0}, 2});
        }
    }
    // Placed by the full picture size, not the size clipped to the counts.
    out.legend = ozoneLegend(picture.width, picture.height, request.reverseColours);
    return out;
}

station::Result<OzoneCounts> readOzoneCounts(const display::OverlayContext& ctx) {
    using R = station::Result<OzoneCounts>;
    const auto& s = ctx.scene;
    for (const int channel : {kOzoneChannel, kWindowChannel})
        if (!s.channelPresent(channel))
            return R::failure("Channel " + std::to_string(channel) +
                              " is not in this file; the ozone estimate needs channels 8 and 9");
    // All refusals come before the file is opened. An empty geometry then returns empty counts as
    // a success, without opening the file.
    if (ctx.hrv) return R::failure("the ozone estimate works on a VIS/IR picture, not on HRV");
    if (ctx.zoom && ctx.zoom->depth() > 0)
        return R::failure("the ozone estimate works on the whole picture's cells, not zoomed");
    const auto& geo = ctx.geometry;
    OzoneCounts out;
    if (geo.empty()) return out;
    auto reader = LineReader::open(s);
    if (!reader) return R::failure(reader.error());
    out.width = geo.width;
    out.height = geo.height;
    const auto cells = static_cast<std::size_t>(geo.width) * static_cast<std::size_t>(geo.height);
    out.ozone.assign(cells, 0);
    out.window.assign(cells, 0);
    const auto map = display::cellMapping(ctx.window);
    // The record's pixel under each picture column, once for all rows.
    std::vector<int> pixels(static_cast<std::size_t>(geo.width));
    for (int x = 0; x < geo.width; ++x)
        pixels[static_cast<std::size_t>(x)] = map.storedPixel(geo.rasterCol(x));
    // Each row reads both channel records for its stored line. A column whose stored pixel lies
    // outside the record's columns keeps 0.
    for (int y = 0; y < geo.height; ++y) {
        const int line = map.storedLine(geo.rasterRow(y));
        const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(geo.width);
        for (const int channel : {kOzoneChannel, kWindowChannel}) {
            auto& target = channel == kOzoneChannel ? out.ozone : out.window;
            const auto record = reader->packedVisIr(channel, line);
            for (int x = 0; x < geo.width; ++x) {
                const int p = pixels[static_cast<std::size_t>(x)];
                if (p >= 0 && p < s.visir_columns)
                    target[at + static_cast<std::size_t>(x)] =
                        station::unpackPixel(record, static_cast<std::size_t>(p));
            }
        }
    }
    out.incomplete = reader->incomplete();
    return out;
}

OzonePicture ozonePicture(const display::OverlayContext& ctx) {
    OzonePicture p;
    p.width = ctx.geometry.width;
    p.height = ctx.geometry.height;
    const auto geo = ctx.geometry;
    const auto map = display::cellMapping(ctx.window);
    const int sol = ctx.scene.sol, eac = ctx.scene.eac;
    // The lambda captures copies of the geometry, mapping and offsets, so it does not depend on
    // ctx after this returns. It adds sol and eac to the stored line and pixel.
    p.gridOf = [geo, map, sol, eac](int x, int y) {
        return nav::GridPoint{map.storedLine(geo.rasterRow(y)) + sol,
                              map.storedPixel(geo.rasterCol(x)) + eac};
    };
    p.nav = ctx.nav;
    p.contours = contourPicture(ctx);
    return p;
}

}  // namespace tesmar::formats
