/*
 * Turns the kept observations of a product reading into draw lists: keptSamples pulls the coded
 * position, value and motion elements, and drawBufrProduct writes the caption, then picks a
 * drawing by product (soundings, motion vectors, instability, IASI, or the radar's caption alone).
 * Numbers and dots go through wholeDegreeMarks with a PointRule, and isolines fill a whole-degree
 * ContourGrid that body_b traces. Range tests and colour steps run on coded integers, while the
 * limits written back are in the fields' unit, scaled per product (by 100 for soundings, by 10 for
 * motion and IASI, by an offset for instability). The scene overload only turns an OverlayContext
 * into a placement and a size.
 */
#include "viewer/formats/bufr_drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "viewer/compose/colour_scale.h"
#include "viewer/formats/contour_drawing.h"
#include "viewer/formats/contour_grid.h"

namespace tesmar::formats {

namespace {

using display::DrawOp;
using display::PicturePoint;
using display::Rgb;

constexpr Rgb kWhite{255, 255, 255};
constexpr int kCaptionX = 20, kNoticeX = 310;
// Glyph box of the picture's 8-point font, for the coloured ground behind a number.
constexpr int kGlyphWidth = 6, kGlyphHeight = 12;

// One kept observation in coded units: the window works on the coded integers, so the
// whole-degree and tenth-degree positions and the colour steps come out exactly.
struct Sample {
    std::int64_t lat = 0, lon = 0;                                  // coded positions
    std::int64_t value = 0;                                         // the shown element
    std::int64_t direction = kMissingCoded, speed = kMissingCoded;  // motion vectors
};

// An index past the observation's coded list reads as missing, so an observation with fewer than
// five elements gets no direction or speed instead of an out-of-range read.
std::int64_t codedAt(const BufrObservation& o, std::size_t k) {
    return k < o.coded.size() ? o.coded[k].second : kMissingCoded;
}

// The reader keeps its elements in the order latitude, longitude, then the shown ones.
std::vector<Sample> keptSamples(const ProductReading& r) {
    std::vector<Sample> out;
    out.reserve(r.observations.size());
    for (const auto& o : r.observations) {
        if (!o.value) continue;  // a missing value is never drawn nor laid into the grid
        // Positions 0 and 1 are latitude and longitude, 2 the shown value, 3 and 4 direction and
        // speed.
        out.push_back({codedAt(o, 0), codedAt(o, 1), codedAt(o, 2), codedAt(o, 3), codedAt(o, 4)});
    }
    return out;
}

// Integer division truncates toward zero: coded 14,550,000 gives 55, and 8,950,000 gives 0, not
// -1.
int wholeLatitude(std::int64_t coded) {
    return static_cast<int>((coded - 9'000'000) / 100'000);
}
int wholeLongitude(std::int64_t coded) {
    return static_cast<int>((coded - 18'000'000) / 100'000);
}
// Tenths of a degree: coded 14,555,000 gives 555, which callers divide by 10.0 to get 55.5.
int tenthLatitude(std::int64_t coded) {
    return static_cast<int>((coded - 9'000'000) / 10'000);
}
int tenthLongitude(std::int64_t coded) {
    return static_cast<int>((coded - 18'000'000) / 10'000);
}

// Keeps the tail, so a long path shows its file name in the caption.
std::string lastChars(const std::string& s, std::size_t n) {
    return s.size() > n ? s.substr(s.size() - n) : s;
}

int captionY(int line) {
    return 20 * line + 4;
}

// Written on the white brush the windows set before drawing, in the pen's colour.
DrawOp captionText(int x, int line, std::string text, Rgb pen) {
    DrawOp op{DrawOp::Kind::Text, x, captionY(line), 0, 0, pen, kWhite, std::move(text)};
    op.boxed = true;
    return op;
}

// Step of v inside [lo, hi] (lo < hi), exact in integers: trunc((v − lo) / (hi − lo) × 255).
int colourStep(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    // Example: v 28,000 in [27,000, 29,000] gives 1,000 × 255 / 2,000 = 127. Only the top is
    // capped, so callers drop values below lo first, and hi − lo must not be zero.
    return static_cast<int>(std::min<std::int64_t>((v - lo) * 255 / (hi - lo), 255));
}

// Bundles the placement, the picture size and the colour direction so the mark helpers share them.
struct Canvas {
    const BufrPlacement& place;
    int width, height;
    bool reverse;

    // The anchor of a mark, when the point is on the Earth and on the picture.
    std::optional<PicturePoint> onPicture(double lon, double lat) const {
        const auto p = place(lon, lat);
        // Rejects points off the Earth and anchors outside [0, width) × [0, height).
        if (!p || p->x < 0 || p->y < 0 || p->x >= width || p->y >= height) return std::nullopt;
        return p;
    }
    Rgb colour(int step) const { return compose::roveaz(step, reverse); }
};

DrawOp dot(PicturePoint p, int half, Rgb colour) {
    return {DrawOp::Kind::Circle, p.x - half, p.y, p.x + half, p.y + half, colour, colour, {}};
}

// A number on a ground of its scale colour, in the font's (the pen's) colour.
void numberMarks(PicturePoint p, const std::string& text, Rgb ground, Rgb pen,
                 display::DrawList& out) {
    // The ground is 6 pixels per character and 12 high, so "285" gets an 18 × 12 square, pushed
    // before the text so the text lies on it.
    const int wide = kGlyphWidth * static_cast<int>(text.size());
    out.push_back(
        {DrawOp::Kind::Square, p.x, p.y, p.x + wide, p.y + kGlyphHeight, ground, ground, {}});
    out.push_back({DrawOp::Kind::Text, p.x, p.y, 0, 0, pen, ground, text});
}

// Numbers or dots at whole-degree positions for the observations inside [lo, hi]; the colour
// is kept white (the window's brush) when the range is a single value.
struct PointRule {
    std::int64_t lo = 0, hi = 0;
    std::function<std::string(std::int64_t)> text;
    int dotHalf = 3;
};

int wholeDegreeMarks(const std::vector<Sample>& samples, const PointRule& rule,
                     const BufrOverlaySettings& s, const Canvas& canvas, display::DrawList& out) {
    int drawn = 0;
    // Clamped to at least 1 so the modulo never divides by zero; with 2, only even whole-degree
    // positions are drawn (a negative odd degree leaves −1 and is skipped too).
    const int sparse = std::max(s.sparse, 1);
    for (const auto& x : samples) {
        if (x.value < rule.lo || x.value > rule.hi) continue;
        const int lat = wholeLatitude(x.lat), lon = wholeLongitude(x.lon);
        if (lat % sparse != 0 || lon % sparse != 0) continue;
        const auto p = canvas.onPicture(lon, lat);
        if (!p) continue;
        const Rgb colour =
            rule.hi > rule.lo ? canvas.colour(colourStep(x.value, rule.lo, rule.hi)) : kWhite;
        if (s.type == BufrDisplay::Numbers)
            numberMarks(*p, rule.text(x.value), colour, s.pen, out);
        else
            out.push_back(dot(*p, rule.dotHalf, colour));
        ++drawn;
    }
    return drawn;
}

// The grid the BUFR driver traces: every node of the observations' whole-degree box at `base`,
// then each observation's node at the value `cell` gives it (none: left as it is; later
// observations overwrite earlier ones). Empty without observations.
struct IsolineRule {
    int base = 0;
    int inter = 0;
    std::function<std::optional<int>(std::int64_t)> cell;
};

int isolines(const std::vector<Sample>& samples, const IsolineRule& rule,
             const BufrOverlaySettings& s, const ContourPicture& picture, const LabelDraw& draw,
             BufrDrawing& out) {
    if (samples.empty()) {
        out.contours = ContourSet{};
        out.why = "no observation to trace";
        return 0;
    }
    ContourGrid grid;
    // Extreme starting values let the first sample set both ends of the box.
    grid.imin = grid.jmin = std::numeric_limits<int>::max();
    grid.imax = grid.jmax = std::numeric_limits<int>::min();
    for (const auto& x : samples) {
        const int lat = wholeLatitude(x.lat), lon = wholeLongitude(x.lon);
        grid.imin = std::min(grid.imin, lat), grid.imax = std::max(grid.imax, lat);
        grid.jmin = std::min(grid.jmin, lon), grid.jmax = std::max(grid.jmax, lon);
    }
    // Every node of the box starts at the base, so nodes without an observation read as the lowest
    // level.
    for (int lat = grid.imin; lat <= grid.imax; ++lat)
        for (int lon = grid.jmin; lon <= grid.jmax; ++lon) grid.set(lat, lon, rule.base);
    int laid = 0;
    for (const auto& x : samples)
        if (const auto v = rule.cell(x.value)) {
            grid.set(wholeLatitude(x.lat), wholeLongitude(x.lon), *v);
            ++laid;
        }
    ContourRequest request;
    // One more line than the asked levels, matching the nlin the callers used to derive the
    // interval.
    request.nlin = s.levels + 1;
    request.inter = rule.inter;
    request.pdinit = rule.base;
    // Twice the sum of the box's spans: latitudes 40..60 and longitudes −10..20 give 2 × ((20 +
    // 60) − (−10 + 40)) = 100.
    request.per = 2 * ((grid.jmax + grid.imax) - (grid.jmin + grid.imin));
    request.sparse = std::max(s.sparse, 1);
    request.bufrLabels = true;
    // Levels that do not rise (an empty or inverted range) cross nothing: none is traced.
    out.contours = rule.inter > 0 ? body_b(grid, request, picture, draw) : ContourSet{};
    const auto lines = contourDrawList(*out.contours, {s.pen, 1});
    out.marks.insert(out.marks.end(), lines.begin(), lines.end());
    // Returns the observations laid into the grid, not the lines traced.
    return laid;
}

// Equal limits read as lower, lower + 1, so the colour step stays defined.
BufrLimits neverEmpty(BufrLimits l) {
    // Only equal limits are widened: {280, 280} becomes {280, 281}. Inverted ones are left as they
    // are.
    if (l.upper == l.lower) l.upper = l.lower + 1;
    return l;
}

void drawSoundings(const std::vector<Sample>& samples, const BufrOverlaySettings& s,
                   const Canvas& canvas, const ContourPicture& picture, const LabelDraw& draw,
                   BufrDrawing& out) {
    BufrLimits fields = s.limits;
    // Unless fixed, the fields follow the data, taken in hundredths: coded 27,512..28,949 is
    // passed as 275.12..289.49.
    if (!s.fixLimits && !samples.empty()) {
        const auto [lo, hi] =
            std::minmax_element(samples.begin(), samples.end(),
                                [](const Sample& a, const Sample& b) { return a.value < b.value; });
        fields = followedLimits(fields, lo->value / 100.0, hi->value / 100.0);
    }
    out.limits = neverEmpty(fields);
    // Back into coded hundredths: 270 becomes 27,000.
    const std::int64_t lower = out.limits.lower * std::int64_t{100};
    const std::int64_t upper = out.limits.upper * std::int64_t{100};
    if (s.type == BufrDisplay::Isolines) {
        // Values above the range are clipped to its top. Values below it are not laid, so their
        // nodes keep the base.
        const auto cell = [lower, upper](std::int64_t v) -> std::optional<int> {
            if (v > upper) return static_cast<int>(upper);
            if (v >= lower) return static_cast<int>(v);
            return std::nullopt;
        };
        const int nlin = s.levels + 1;
        out.prodnr = 77;
        // The interval is the coded span over nlin: 27,000..29,000 with 8 levels gives 2,000 / 9 =
        // 222.
        out.drawn = isolines(
            samples, {static_cast<int>(lower), static_cast<int>((upper - lower) / nlin), cell}, s,
            picture, draw, out);
        return;
    }
    // Numbers show whole units by truncation: 28,549 is written "285".
    PointRule rule{lower, upper, [](std::int64_t v) { return std::to_string(v / 100); }, 3};
    out.drawn = wholeDegreeMarks(samples, rule, s, canvas, out.marks);
}

// Looks up the instability layout for the chosen index and takes the offset of its first shown
// element. Without a layout the offset is 0.
std::int64_t instabilityOffset(const ProductChoice& choice) {
    BufrMessage m;
    m.F = 3, m.X = 1, m.Y = 71;
    const auto layout = productLayout(BufrProduct::Gii, m, choice);
    return layout ? layout->shown[0].offset : 0;
}

void drawInstability(const std::vector<Sample>& samples, const BufrOverlaySettings& s,
                     const Canvas& canvas, const ContourPicture& picture, const LabelDraw& draw,
                     BufrDrawing& out) {
    // The fields show the index in its unit; the colours work on the coded values.
    const std::int64_t offset = instabilityOffset(s.choice);
    std::int64_t dmin = 0, dmax = 0;
    if (!samples.empty()) {
        const auto [lo, hi] =
            std::minmax_element(samples.begin(), samples.end(),
                                [](const Sample& a, const Sample& b) { return a.value < b.value; });
        dmin = lo->value, dmax = hi->value;
    }
    // The coded range for colours, kept apart from out.limits, which is in the fields' unit.
    std::int64_t minibrio, maxibrio;
    if (s.fixLimits || samples.empty()) {
        out.limits = s.limits;
        // Fixed fields are turned into coded values by taking off the offset.
        minibrio = s.limits.lower - offset, maxibrio = s.limits.upper - offset;
    } else {
        // Following the data, the fields become the data range plus the offset, and the coded
        // range is the data range itself.
        out.limits = {static_cast<int>(dmin + offset), static_cast<int>(dmax + offset)};
        minibrio = dmin, maxibrio = dmax;
    }
    if (s.type == BufrDisplay::Isolines) {
        const int nlin = s.levels + 1;
        out.prodnr = 8;
        // Isolines always use the data's own range, even with fixed limits.
        const auto cell = [dmin, dmax](std::int64_t v) -> std::optional<int> {
            if (v < dmin || v > dmax) return std::nullopt;
            return static_cast<int>(v);
        };
        out.drawn = isolines(samples,
                             {static_cast<int>(dmin), static_cast<int>((dmax - dmin) / nlin), cell},
                             s, picture, draw, out);
        return;
    }
    PointRule rule{minibrio, maxibrio,
                   [offset](std::int64_t v) { return std::to_string(v + offset); }, 4};
    out.drawn = wholeDegreeMarks(samples, rule, s, canvas, out.marks);
}

void drawMotion(const std::vector<Sample>& samples, const BufrOverlaySettings& s,
                const Canvas& canvas, BufrDrawing& out) {
    out.limits = neverEmpty(s.limits);
    const int sparse = std::max(s.sparse, 1);
    constexpr double kRadian = 3.14159265358979323846 / 180;
    for (const auto& x : samples) {
        // Truncated to tenths before the test: 2,505 compares as 250.
        const std::int64_t hpa = x.value / 10;
        if (hpa < out.limits.lower || hpa > out.limits.upper) continue;
        // Without a direction or a speed there is no vector to draw.
        if (x.direction == kMissingCoded || x.speed == kMissingCoded) continue;
        // Motion vectors sit on tenth-degree positions, so sparse thins them in tenths.
        const int lat = tenthLatitude(x.lat), lon = tenthLongitude(x.lon);
        if (lat % sparse != 0 || lon % sparse != 0) continue;
        const auto p = canvas.onPicture(lon / 10.0, lat / 10.0);
        if (!p) continue;
        const Rgb colour = canvas.colour(colourStep(hpa, out.limits.lower, out.limits.upper));
        const double d = static_cast<double>(x.direction) * kRadian;
        // Speed is divided in integers first: 157 gives a 15-pixel line.
        const double length = static_cast<double>(x.speed / 10);
        out.marks.push_back(dot(*p, 3, colour));
        // Picture y grows downward, so cosine is taken off y: direction 0 points up, and 90 ends
        // at (x + 15, y) for length 15.
        out.marks.push_back({DrawOp::Kind::Line,
                             p->x,
                             p->y,
                             p->x + static_cast<int>(std::trunc(std::sin(d) * length)),
                             p->y - static_cast<int>(std::trunc(std::cos(d) * length)),
                             colour,
                             colour,
                             {}});
        ++out.drawn;
    }
}

void drawIasi(const std::vector<Sample>& samples, const BufrOverlaySettings& s,
              const BufrPlacement& place, int width, int height, int captionLine,
              BufrDrawing& out) {
    out.limits = neverEmpty(s.limits);
    for (const auto& x : samples) {
        // Truncated to whole units before the test: 2,853 compares as 285.
        const std::int64_t kelvin = x.value / 10;
        if (kelvin < out.limits.lower || kelvin > out.limits.upper) continue;
        // Placed at tenth-degree precision, without the sparse thinning or the Canvas bounds the
        // other products use.
        const auto p = place(tenthLongitude(x.lon) / 10.0, tenthLatitude(x.lat) / 10.0);
        // Dots reaching into the picture's right edge are drawn, as the window draws them.
        if (!p || p->x < 4 || p->x - 3 > width || p->y <= 0 || p->y > height) continue;
        const Rgb colour = compose::roveaz(colourStep(kelvin, out.limits.lower, out.limits.upper),
                                           s.reverseColours);
        out.marks.push_back(dot(*p, 3, colour));
        ++out.drawn;
    }
    // The notice appears only when there were samples and none landed. It names the last sample's
    // position in whole degrees, truncated (555 tenths gives 55).
    if (out.drawn == 0 && !samples.empty()) {
        const auto& last = samples.back();
        out.notice = "IASI data close to (" + std::to_string(tenthLongitude(last.lon) / 10) + "," +
                     std::to_string(tenthLatitude(last.lat) / 10) + ")";
        out.caption.push_back(captionText(kNoticeX, captionLine, out.notice, s.pen));
    }
}

int soundingChannel(const ProductReading& r, int asked) {
    // Starts at 19, and the last message read decides the count.
    int channels = 19;
    for (const auto& m : r.messages)
        if (m.read) channels = soundingChannels(m.message.Y);
    // The max keeps clamp's range valid when a count is zero or less. Asking 25 of 19 gives 19,
    // and asking 0 gives 1.
    return std::clamp(asked, 1, std::max(channels, 1));
}

}  // namespace

// Any other name gives an empty result, leaving the choice to the caller.
std::optional<BufrDisplay> bufrDisplayNamed(const std::string& name) {
    if (name == "numbers") return BufrDisplay::Numbers;
    if (name == "dots") return BufrDisplay::Dots;
    if (name == "isolines") return BufrDisplay::Isolines;
    return std::nullopt;
}

// Radar shares the soundings' limits. Every other setting keeps the struct's defaults.
BufrOverlaySettings defaultBufrSettings(BufrProduct product) {
    BufrOverlaySettings s;
    switch (product) {
        case BufrProduct::Sounding:
        case BufrProduct::Radar:
            s.limits = {270, 290};
            break;
        case BufrProduct::Amv:
            s.limits = {0, 1000};
            break;
        case BufrProduct::Gii:
            s.limits = {0, 50};
            break;
        case BufrProduct::Iasi:
            s.limits = {270, 310};
            break;
    }
    return s;
}

display::DrawList BufrDrawing::all() const {
    display::DrawList list = caption;
    list.insert(list.end(), marks.begin(), marks.end());
    return list;
}

// Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and −0.5 gives 0, since
// fmod(−1, 2) is −1.
int roundHalfEven(double v) {
    const double below = std::floor(v);
    const double rest = v - below;
    if (rest > 0.5) return static_cast<int>(below) + 1;
    if (rest < 0.5) return static_cast<int>(below);
    return static_cast<int>(std::fmod(below, 2) == 0 ? below : below + 1);
}

// With fields 270/290: data 275.2..289.6 lies inside them and gives {275, 290}, and data
// 265.4..285.0 pulls only the upper field in to 285. Fields 300/310 miss data 275..289 and become
// {275, 289}. Fields lying inside the data are kept.
BufrLimits followedLimits(BufrLimits f, double dmin, double dmax) {
    const double a = f.lower, b = f.upper;
    const bool apart = a >= dmax || b <= dmin;
    const bool holds = a <= dmin && b >= dmax;
    if (apart || holds) return {roundHalfEven(dmin), roundHalfEven(dmax)};
    if (a > dmin && b > dmax) f.upper = roundHalfEven(dmax);
    if (b < dmax && a < dmin) f.lower = roundHalfEven(dmin);
    return f;
}

BufrDrawing drawBufrProduct(const ProductReading& reading, const BufrOverlaySettings& s,
                            const std::string& fileName, const BufrPlacement& place, int width,
                            int height, const ContourPicture& picture, int& captionLine,
                            const LabelDraw& draw) {
    BufrDrawing out;
    // The shared counter is raised before use, so each product's caption takes the next line.
    const int line = ++captionLine;
    const auto samples = keptSamples(reading);
    // Counts only observations with a value, since keptSamples skips the rest.
    out.kept = static_cast<int>(samples.size());
    const Canvas canvas{place, width, height, s.reverseColours};
    switch (reading.product) {
        case BufrProduct::Sounding:
            out.channel = soundingChannel(reading, s.choice.channel);
            out.caption.push_back(captionText(
                kCaptionX, line, lastChars(fileName, 45) + " Channel" + std::to_string(out.channel),
                s.pen));
            drawSoundings(samples, s, canvas, picture, draw, out);
            break;
        case BufrProduct::Amv:
            out.caption.push_back(
                captionText(kCaptionX, line, lastChars(fileName, 45) + " AMV", s.pen));
            drawMotion(samples, s, canvas, out);
            break;
        case BufrProduct::Gii:
            out.caption.push_back(
                captionText(kCaptionX, line, lastChars(fileName, 45) + " GII", s.pen));
            drawInstability(samples, s, canvas, picture, draw, out);
            break;
        case BufrProduct::Iasi:
            out.caption.push_back(
                captionText(kCaptionX, line, lastChars(fileName, 46) + " TWT", s.pen));
            // Gets the raw placement, since its edge tests differ from Canvas's.
            drawIasi(samples, s, place, width, height, line, out);
            break;
        case BufrProduct::Radar:
            // The radar composite fills no observations: its display is the caption alone.
            out.channel = std::max(s.choice.channel, 1);
            out.caption.push_back(captionText(
                kCaptionX, line, lastChars(fileName, 45) + " Channel" + std::to_string(out.channel),
                s.pen));
            out.limits = s.limits;
            break;
    }
    // Keeps a reason the isolines already gave, and only adds one when no sample had a value.
    if (out.why.empty() && samples.empty()) out.why = "no observation with a value";
    return out;
}

BufrDrawing drawBufrProduct(const ProductReading& reading, const BufrOverlaySettings& settings,
                            const std::string& fileName, const display::OverlayContext& ctx,
                            int& captionLine, const LabelDraw& draw) {
    // Captures ctx by reference, so the placement is valid only during this call.
    const BufrPlacement place = [&ctx](double lon, double lat) {
        return display::picturePosition(ctx, lon, lat);
    };
    return drawBufrProduct(reading, settings, fileName, place, ctx.geometry.width,
                           ctx.geometry.height, contourPicture(ctx), captionLine, draw);
}

display::Image24 bufrLegend(BufrProduct product, bool reverse) {
    const bool vertical = product == BufrProduct::Amv || product == BufrProduct::Gii;
    constexpr int kLong = 128, kShort = 25;
    display::Image24 image(vertical ? kShort : kLong, vertical ? kLong : kShort);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Horizontal legends step 0..254 across columns. Motion vectors step down the rows,
            // and instability runs the other way, from 254 at the top row.
            const int step = !vertical ? 2 * x : product == BufrProduct::Amv ? 2 * y : 254 - 2 * y;
            const auto c = compose::roveaz(step, reverse);
            auto* px = image.pixel(x, y);
            px[0] = c.r, px[1] = c.g, px[2] = c.b;
        }
    return image;
}

}  // namespace tesmar::formats
