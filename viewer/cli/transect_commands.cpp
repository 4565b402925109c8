// `tesmar transect`: the eleven channels along a line between two points of the picture of
// `show`, as JSON, with the strip and the picture with the line and its letters on request.

#include <charconv>
#include <cmath>
#include <ostream>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/analysis/transect.h"
#include "viewer/analysis/transect_clicks.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/display/png_writer.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::wholeWithin;
using station::cli::within;
using namespace tesmar::analysis;

// from and to take two numbers each and at takes four (see expected below). One of the two forms
// must be given, which the callback checks. channels starts as a copy of kDefaultTransectChannels,
// and an empty strip means no strip PNG.
struct TransectOptions {
    ShowOptions show;
    std::vector<double> from, to;  // LON LAT each, or
    std::vector<int> at;           // X1 Y1 X2 Y2 on the picture
    std::vector<int> channels{kDefaultTransectChannels.begin(), kDefaultTransectChannels.end()};
    std::string strip;
};

// std::to_chars without a precision gives the shortest text that reads back as the same double, so
// 15.0 gives "15" and 12.5 gives "12.5". On a conversion error end is replaced by buf, giving an
// empty string.
std::string shortest(double v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc{} ? end : buf);
}

// lon and lat are null when the place has no geographic position; "pixel" carries the column.
Json placeJson(const TransectPlace& p) {
    Json j{{"x", p.x}, {"y", p.y}, {"line", p.line}, {"pixel", p.column}};
    j["lon"] = p.at ? Json(p.at->lon) : Json();
    j["lat"] = p.at ? Json(p.at->lat) : Json();
    return j;
}

Json resultJson(const TransectResult& r, const std::string& strip) {
    Json samples = Json::array();
    for (const auto& s : r.samples)
        samples.push_back(Json{{"t", s.t},
                               {"line", s.line},
                               {"pixel", s.column},
                               {"strip_x", s.stripX},
                               {"values", s.values}});
    Json series = Json::array();
    for (const auto& s : r.series) {
        Json points = Json::array();
        for (const auto& p : s.points) points.push_back(Json::array({p[0], p[1]}));
        series.push_back(Json{{"channel", s.channel}, {"points", std::move(points)}});
    }
    Json letters = Json::array();
    for (const auto& l : r.pictureLetters)
        letters.push_back(Json{{"letter", std::string(1, l.letter)}, {"x", l.x}, {"y", l.y}});
    // "m" and "o" repeat p1's column and line under the names the footer gives them.
    Json j{{"p1", placeJson(r.start)},
           {"p2", placeJson(r.end)},
           {"d", r.path.slope},
           {"n", r.path.n},
           {"m", r.start.column},
           {"o", r.start.line},
           {"midpoint", placeJson(r.midpoint)}};
    j["km"] = r.km ? Json(*r.km) : Json();
    // The strip is named only when a strip file was requested; strip_width is written either way.
    j["strip"] = strip.empty() ? Json() : Json(strip);
    j["strip_width"] = r.strip.width;
    j["letters"] = std::move(letters);
    j["absent"] = r.absent;
    // "incomplete" appears only when true, and is absent otherwise.
    if (r.incomplete) j["incomplete"] = true;
    j["samples"] = std::move(samples);
    j["series"] = std::move(series);
    return j;
}

// Every check that needs no picture runs before the Viewer is built. Both ends then go through the
// same TransectClicks as window clicks, and runTransect walks the line between the ends those
// clicks accept.
int transect(const TransectOptions& o, CommandRun& run) {
    ShowOptions show = o.show;
    const bool byPlace = !o.from.empty();
    // The option check allows -180 to 180 for both numbers, so latitudes are narrowed here.
    // Indexing [1] relies on --from and --to each taking two values and needing each other.
    if (byPlace && (std::abs(o.from[1]) > 90 || std::abs(o.to[1]) > 90))
        return usage(run.err, "transect", "a latitude is -90 to 90");
    if (byPlace) {
        // A point the satellite does not see has no picture around it: say so, not that no
        // picture was made.
        if (const auto header = readNativeHeader(show.file); header)
            for (const auto* end : {&o.from, &o.to})
                if (!nav::geoToVisIr((*end)[0], (*end)[1], {header->p95}))
                    return fail(run.err, "the point is not on the Earth's disk");
        // The centre is the plain mean of the ends: --from 10 40 --to 20 50 centres the picture on
        // "15" "45".
        if (!show.picture.hasCentre())
            show.picture.centre = {shortest((o.from[0] + o.to[0]) / 2),
                                   shortest((o.from[1] + o.to[1]) / 2)};
    } else if (!show.picture.hasCentre()) {
        // Picture positions mean nothing without the picture they lie on, so --at needs the centre
        // that fixes it.
        return usage(run.err, "transect", "--at X1 Y1 X2 Y2 needs the picture's --centre LON LAT");
    }
    // A single-channel picture without --channel defaults to channel 9, as the footer states.
    if (show.kind == "single" && !show.picture.hasChannel()) show.picture.channel = "9";
    // HRV kinds, channel 12 and any zoom are refused before the Viewer is built.
    if (show.kind == "hrv" || show.kind == "hrv-colour" || show.picture.channel == "12" ||
        !show.picture.zooms.empty())
        return fail(run.err, kTransectNotPossibleText);

    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(show.dir));
    if (auto refused = makeShownPicture(v, host, show, run)) return *refused;
    const auto ctx = v.overlayContext();
    // This checks again on the built picture, with the channel the viewer actually shows (v.ncha).
    if (!transectPossible(ctx, v.ncha)) return fail(run.err, kTransectNotPossibleText);

    std::array<TransectPoint, 2> points;
    if (byPlace) {
        const std::vector<double>* ends[] = {&o.from, &o.to};
        for (std::size_t i = 0; i < 2; ++i) {
            // picturePosition converts each geographic end to a pixel on this picture; an end it
            // cannot place is off the disk.
            const auto p = display::picturePosition(ctx, (*ends[i])[0], (*ends[i])[1]);
            if (!p) return fail(run.err, "the point is not on the Earth's disk");
            points[i] = {p->x, p->y};
        }
    } else {
        // --at is read in the order X1 Y1 X2 Y2.
        points = {TransectPoint{o.at[0], o.at[1]}, TransectPoint{o.at[2], o.at[3]}};
    }
    // The two points go through the clicks of the window, so both follow one rule.
    TransectClicks clicks;
    // The first click is refused either as lying outside the picture (Ignored) or as off the disk
    // (FirstRefused), and each gets its own message.
    const auto first = clicks.click(ctx, points[0].x, points[0].y);
    if (first.outcome == TransectClicks::Outcome::Ignored)
        return fail(run.err, "the point lies outside the picture");
    if (first.outcome == TransectClicks::Outcome::FirstRefused)
        return fail(run.err, "the first point is not on the Earth's disk");
    // After an accepted first click, any second outcome other than Complete is reported as outside
    // the picture.
    const auto second = clicks.click(ctx, points[1].x, points[1].y);
    if (second.outcome != TransectClicks::Outcome::Complete)
        return fail(run.err, "the point lies outside the picture");

    TransectRequest request;
    // The ends come from the completed click, not from points, so the line walked is the one the
    // clicks stored.
    request.first = second.first;
    request.second = second.second;
    // --channels holds exactly three values, and their order picks the three bands and series.
    request.chosen = {o.channels[0], o.channels[1], o.channels[2]};
    auto r = runTransect(ctx, request);
    if (!r) return fail(run.err, show.file + ": " + r.error());

    if (!o.strip.empty()) {
        // The strip is copied, so the painter's marks land only in the file and r->strip stays
        // unmarked.
        auto strip = r->strip;
        if (run.painter) run.painter(strip, r->stripMarks);
        const auto written = display::writePng(strip, o.strip);
        if (!written) return fail(run.err, written.error());
    }
    // The line and its letters join v.marks so writeShownPicture paints them. The transect JSON
    // travels as the extra fields.
    v.marks.insert(v.marks.end(), r->pictureMarks.begin(), r->pictureMarks.end());
    return writeShownPicture(v, host, show, run, resultJson(*r, o.strip));
}

}  // namespace

void declareTransectCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<TransectOptions>();
    o->show.command = "transect";
    auto* c = app.add_subcommand(
        "transect", "the eleven channels along a line between two points of the picture, as JSON");
    declareShowOptions(*c, o->show, kChannels | kWindow | kRendering | kOverlays | kZoom);
    c->get_option("--centre")->required(false);
    c->get_option("--out")->required(false)->description(
        "also write the picture with the line and its letters as PNG");
    // This range check applies to both numbers of a pair; transect narrows latitudes to ±90
    // itself.
    auto* from = c->add_option("--from", o->from, "the first point (degrees east, north)")
                     ->type_name("LON LAT")
                     ->expected(2)
                     ->check(within(-180, 180, "a longitude or latitude"));
    auto* to = c->add_option("--to", o->to, "the second point (degrees east, north)")
                   ->type_name("LON LAT")
                   ->expected(2)
                   ->check(within(-180, 180, "a longitude or latitude"));
    auto* at = c->add_option("--at", o->at, "the two points as picture positions (with --centre)")
                   ->type_name("X1 Y1 X2 Y2")
                   ->expected(4)
                   ->check(wholeWithin(0, 4000, "a picture position"));
    // --from and --to must come together, and --at excludes both, so at most one form reaches
    // transect.
    from->needs(to);
    to->needs(from);
    at->excludes(from)->excludes(to);
    // Each channel must be a whole number from 1 to kTransectBands.
    c->add_option("--channels", o->channels, "the channels of the three enlarged bands and series")
        ->type_name("A B C")
        ->expected(3)
        ->capture_default_str()
        ->check(wholeWithin(1, kTransectBands, "a channel of the bands"));
    c->add_option("--strip", o->strip, "also write the strip as PNG")->type_name("STRIP.png");
    c->footer(std::string(kShowFooter) + R"(

The two points are --from LON LAT --to LON LAT (the picture then centred on their middle,
scope 1, unless --centre is given) or --at X1 Y1 X2 Y2 on the picture --centre and --scope
describe; the picture defaults to channel 9. The line is walked in stored units from p1 (A, the
western end) to p2 (F), d its slope in picture pixels (10000 when vertical), n its length in
picture pixels; m and o are the pixel and line of p1. Each sample is a step that lands on a cell
of the picture: t its step number, strip_x its column of the strip, values[k - 1] the value of
channel k (K for 4 to 11, albedo % for 1 to 3 with the sun of the midpoint; 0 for none). Every
line and pixel is a full-disk grid position as tesmar value numbers them. The series are the
chart's three lines, (t, value) of the channels of --channels. "absent" lists the channels the
file does not hold (never read). Zoomed and HRV pictures are refused.)");
    // No point option is required, so the action itself refuses a run that gives neither form. o
    // is captured by shared_ptr, which keeps the options alive until the action runs.
    c->callback([&run, o] {
        run.action = [&run, o] {
            if (o->from.empty() && o->at.empty())
                return usage(run.err, "transect",
                             "give the points as --from LON LAT --to LON LAT or --at X1 Y1 X2 Y2");
            return transect(*o, run);
        };
    });
}

}  // namespace tesmar::cli
