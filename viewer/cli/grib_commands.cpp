// `tesmar grib`, `fire` and `grib-overlay`: the messages of a GRIB file as the viewer decodes
// them, the fires of a fire product, and either drawn over a picture, with no display.

#include <ostream>

#include "common/clock.h"
#include "common/command_line.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/formats/grib_decoder.h"
#include "viewer/formats/grib_drawing.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::oneOf;
using station::cli::wholeWithin;
using station::cli::within;
using namespace tesmar::formats;

// A value exactly equal to the kMissing sentinel becomes JSON null.
Json orNull(double v) { return v == kMissing ? Json() : Json(v); }

// The facts of a message, its box and extremes, under the names `grib_get -p` takes.
Json messageJson(const DecodedMessage& d, const std::string& fileName) {
    // Every message starts with its index, byte offset and parameter.
    Json j{{"index", d.facts.index}, {"offset", d.facts.offset}, {"parameter", d.facts.parameter}};
    if (d.field) {
        const auto& b = d.field->box;
        j["box"] = Json{{"south", b.south}, {"north", b.north}, {"west", b.west}, {"east", b.east}};
        const auto e = fieldExtremes(*d.field);
        // min and max are written only when max >= min; otherwise both are null. A NaN in either
        // value also fails the comparison and gives null.
        j["min"] = e.max >= e.min ? Json(e.min) : Json();
        j["max"] = e.max >= e.min ? Json(e.max) : Json();
        j["info"] = infoLine(d.facts, b, isOsiFile(fileName));
    } else {
        // A message without a field still carries the same four keys, all null.
        for (const char* key : {"box", "min", "max", "info"}) j[key] = Json();
    }
    const Json facts = factsJson(d.facts);
    // The facts are merged last, so any facts key with the same name overwrites the value set
    // above.
    for (const auto& [key, value] : facts.items()) j[key] = value;
    return j;
}

// Opens the file and decodes the message asked for; the refusal names the file.
station::Result<DecodedMessage> decodeAsked(const std::string& file, int index, const DecodeRequest& request) {
    auto grib = GribFile::open(file);
    if (!grib) return station::Result<DecodedMessage>::failure(file + ": " + grib.error());
    auto d = grib->decode(index, request);
    if (!d) return station::Result<DecodedMessage>::failure(file + ": " + d.error());
    return d;
}

struct GribOptions {
    std::string file;
    int message = -1;  // -1: every message
    std::vector<double> at;
    bool values = false;
};

// Validates --at, opens the file, and decodes each message. Only the target message is decoded
// with the points and values asked for. The full list is printed only when the asked message
// exists.
int grib(const GribOptions& o, CommandRun& run) {
    // Each place's second number is a latitude: the nearest point to one off the Earth is no answer.
    if (o.at.size() % 2 != 0) return usage(run.err, "grib", "--at takes pairs LON LAT");
    // Odd indices hold latitudes. The negated test also rejects NaN, which would pass a plain ">
    // 90" test.
    for (std::size_t k = 1; k < o.at.size(); k += 2)
        if (!(std::fabs(o.at[k]) <= 90))
            return usage(run.err, "grib", "--at: the latitude " + Json(o.at[k]).dump() + " is not within -90 to 90");
    auto grib = GribFile::open(o.file);
    if (!grib) return fail(run.err, o.file + ": " + grib.error());
    const std::string name = std::filesystem::path(o.file).filename().string();
    DecodeRequest asked;
    asked.values = o.values;
    // The bound k + 1 < size keeps each pair whole; an odd count has already been refused above.
    for (std::size_t k = 0; k + 1 < o.at.size(); k += 2) asked.at.emplace_back(o.at[k], o.at[k + 1]);
    // The target is the message that gets the detailed request, and it is message 0 when no
    // --message is given.
    const int target = o.message >= 0 ? o.message : 0;
    Json messages = Json::array();
    for (int i = 0; i < grib->count(); ++i) {
        if (o.message >= 0 && i != o.message) continue;
        // For example, with no options every message is decoded plain; with --values only, message
        // 0 is decoded with its values.
        const bool detailed = i == target && (o.message >= 0 || o.values || !asked.at.empty());
        auto d = grib->decode(i, detailed ? asked : DecodeRequest{});
        if (!d) {
            // Failing to decode the detailed message fails the command. Any other failing message
            // is listed with an "error" and its offset, taken from the file's walk.
            if (detailed) return fail(run.err, o.file + ": " + d.error());
            const auto& w = grib->walk().messages[static_cast<std::size_t>(i)];
            messages.push_back(Json{{"index", i}, {"offset", w.offset}, {"error", d.error()}});
            continue;
        }
        Json j = messageJson(*d, name);
        if (detailed && !asked.at.empty()) {
            Json points = Json::array();
            for (const auto& p : d->points) {
                Json nearest;
                if (p.nearest) nearest = Json{{"lon", p.nearest->lon}, {"lat", p.nearest->lat}, {"value", orNull(p.nearest->value)}};
                points.push_back(Json{{"lon", p.lon}, {"lat", p.lat}, {"nearest", nearest},
                                      {"cell", p.cell ? Json(*p.cell) : Json()}});
            }
            j["points"] = std::move(points);
        }
        if (detailed && o.values) {
            Json values = Json::array();
            for (const auto& g : d->values) values.push_back(Json::array({g.lat, g.lon, orNull(g.value)}));
            j["values"] = std::move(values);
        }
        messages.push_back(std::move(j));
    }
    // This is checked after the loop. For a message number past the end, the loop decodes nothing
    // and the command fails without printing the list.
    if (o.message >= grib->count())
        return fail(run.err, o.file + ": has no message " + std::to_string(o.message) + " (it holds " +
                                 std::to_string(grib->count()) + ")");
    run.out << station::jsonLine(Json{{"file", o.file}, {"messages", std::move(messages)}}) << '\n';
    // The reason the walk stopped, if any, goes to the error stream after the output, and the
    // command still returns 0.
    if (!grib->walk().stop.empty()) run.err << "tesmar: " << o.file << ": " << grib->walk().stop << '\n';
    return 0;
}

Json firesJson(const DecodedMessage& d) {
    Json fires = Json::array();
    for (const auto& f : d.fires) fires.push_back(Json{{"line", f.line}, {"column", f.column}, {"value", f.value}});
    return fires;
}

// Decodes with fires asked for, and refuses any message whose grid is not space_view.
station::Result<DecodedMessage> decodeFires(const std::string& file, int index) {
    DecodeRequest request;
    request.fires = true;
    auto d = decodeAsked(file, index, request);
    if (d && d->facts.gridType != "space_view")
        return station::Result<DecodedMessage>::failure(file + ": message " + std::to_string(index) +
                                                        " is not a fire product (its grid is " + d->facts.gridType +
                                                        ", not the satellite's view)");
    return d;
}

struct FireOptions {
    std::string file;
    int message = 0;
};

// Prints the fire product's grid size and scan flags under the names Nx and Ny, followed by its
// fires.
int fire(const FireOptions& o, CommandRun& run) {
    auto d = decodeFires(o.file, o.message);
    if (!d) return fail(run.err, d.error());
    const auto& m = d->facts;
    run.out << station::jsonLine(Json{{"index", m.index},
                                      {"Nx", m.Ni},
                                      {"Ny", m.Nj},
                                      {"iScansNegatively", m.iScansNegatively},
                                      {"jScansPositively", m.jScansPositively},
                                      {"count", d->fires.size()},
                                      {"fires", firesJson(*d)}})
            << '\n';
    return 0;
}

struct OverlayOptions {
    ShowOptions show;
    std::string grib;
    int message = 0;
    bool lined = false, lastDigits = false, wide = false, fires = false;
    // scan -1 means the message's own scan sense.
    int levels = 16, sparse = 1, scan = -1;
    std::vector<double> limits;
    std::string colour = "blue";
    std::string caption = "Your caption for the plot";
    unsigned seed = 1;
};

// Any name other than green, red or fuchsia gives blue; the option check limits the names to those
// four and blue.
display::Rgb penColour(const std::string& name) {
    if (name == "green") return {0, 128, 0};
    if (name == "red") return {255, 0, 0};
    if (name == "fuchsia") return {255, 0, 255};
    return {0, 0, 255};
}

// Flattens every level's contours into one list, tagging each contour with its level, value and
// label.
Json contoursJson(const ContourSet& set) {
    Json contours = Json::array();
    for (const auto& level : set.levels)
        for (const auto& c : level.contours) {
            Json points = Json::array();
            for (const auto& p : c.points) points.push_back(Json::array({p.geo.lon, p.geo.lat}));
            if (points.size() < 2) continue;  // a walk that stopped where it started crosses nothing
            contours.push_back(Json{{"level", level.level}, {"value", level.value}, {"label", level.label},
                                    {"points", std::move(points)}});
        }
    return contours;
}

int gribOverlay(const OverlayOptions& o, CommandRun& run) {
    // In fire mode the message must be a space-view fire product. Otherwise it is decoded plainly
    // and must hold a field.
    auto d = o.fires ? decodeFires(o.grib, o.message) : decodeAsked(o.grib, o.message, {});
    if (!d) return fail(run.err, d.error());
    if (!o.fires && !d->field) return fail(run.err, o.grib + ": message " + std::to_string(o.message) +
                                                        " holds no latitude/longitude field to draw");

    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(o.show.dir));
    if (auto refused = makeShownPicture(v, host, o.show, run)) return *refused;

    Json extra{{"index", d->facts.index}};
    if (o.fires) {
        auto marks = drawFires(*d, o.caption, v.overlayContext(), v.idisp2);
        // "squares" is one fewer than the number of marks drawFires returns.
        extra["squares"] = static_cast<int>(marks.size()) - 1;
        v.marks.insert(v.marks.end(), marks.begin(), marks.end());
        return writeShownPicture(v, host, o.show, run, extra);
    }
    GribSettings s;
    s.caption = o.caption;
    s.lined = o.lined;
    s.levels = o.levels;
    s.sparse = o.sparse;
    s.lastDigits = o.lastDigits;
    s.colour = penColour(o.colour);
    s.width = o.wide ? 2 : 1;
    if (o.limits.size() == 2) {
        s.fixLimits = true;
        // std::to_string writes six decimals, so a limit of 2.5 becomes "2.500000".
        s.lower = std::to_string(o.limits[0]);
        s.upper = std::to_string(o.limits[1]);
    }
    const ScanSense own = ScanSense::of(d->facts);
    // An explicit --scan overrides the sense read from the message's facts.
    const ScanSense shown = o.scan >= 0 ? ScanSense{o.scan} : own;
    const auto drawing = drawGribField(*d, s, shown, isOsiFile(std::filesystem::path(o.grib).filename().string()),
                                       v.overlayContext(), v.idisp2, seededLabelDraw(o.seed));
    v.marks.insert(v.marks.end(), drawing.marks.begin(), drawing.marks.end());
    // A field that cannot be drawn does not fail the command. The reason goes to the host as a
    // message and the picture is still written.
    if (!drawing.why.empty()) host.message("The field is not drawn: " + drawing.why);
    extra["limits"] = drawing.limits ? Json::array({drawing.limits->min, drawing.limits->max}) : Json();
    extra["info"] = drawing.info;
    extra["scan"] = shown.text();
    // Exactly one shape is reported: contours when drawn, an empty contour list when lined but
    // none were drawn, and otherwise the count of discs.
    if (drawing.contours) {
        extra["levels"] = static_cast<int>(drawing.contours->levels.size());
        extra["contours"] = contoursJson(*drawing.contours);
    } else if (o.lined) {
        extra["levels"] = 0;
        extra["contours"] = Json::array();
    } else {
        extra["discs"] = drawing.discs;
    }
    return writeShownPicture(v, host, o.show, run, extra);
}

// Every command's --message accepts whole numbers from 0 to 1,000,000. Whether the number exists
// in the file is checked only when decoding.
void messageOption(CLI::App& c, int& message, const std::string& what) {
    c.add_option("--message", message, what)->type_name("N")->check(wholeWithin(0, 1'000'000, "a message number"));
}

}  // namespace

void declareGribCommands(CLI::App& app, CommandRun& run) {
    {
        auto o = std::make_shared<GribOptions>();
        auto* c = app.add_subcommand("grib", "the messages of a GRIB file as the viewer decodes them, as JSON");
        c->add_option("FILE", o->file, "a GRIB file (edition 1 or 2)")->required();
        messageOption(*c, o->message, "only message N (from 0), with its points and values");
        // Each --at occurrence takes two values, and at most 200 are accepted in all. Every value
        // passes the ±360 check here, and grib then checks the latitudes again against ±90.
        c->add_option("--at", o->at, "the grid point nearest to LON LAT and the whole-degree node drawn there (repeatable)")
            ->type_name("LON LAT")
            ->expected(2, 200)
            ->check(within(-360, 360, "a longitude or latitude"));
        c->add_flag("--values", o->values, "every grid point as [lat, lon, value] in scan order");
        c->footer(R"(Without --message every message is listed; one that cannot be decoded carries "error". --at and
--values describe message N (default 0); when it cannot be decoded the command fails. Values that
are missing (bitmap) are null.)");
        runs(*c, run, o, &grib);
    }
    {
        auto o = std::make_shared<FireOptions>();
        auto* c = app.add_subcommand("fire", "the fires of a fire product (GRIB in the satellite's view), as JSON");
        c->add_option("FILE", o->file, "a fire product")->required();
        messageOption(*c, o->message, "message N (from 0; default 0)");
        c->footer("Each fire is a stored line and column of the full-disk grid, as tesmar value numbers them, "
                  "with its value: 1 (possible) or 2 (fire).");
        runs(*c, run, o, &fire);
    }
    {
        auto o = std::make_shared<OverlayOptions>();
        o->show.command = "grib-overlay";
        auto* c = app.add_subcommand("grib-overlay", "a GRIB field or the fires drawn over the picture of show, as PNG");
        declareShowOptions(*c, o->show, kChannels | kWindow | kRendering | kOverlays | kZoom);
        c->add_option("GRIB", o->grib, "the GRIB file")->required();
        messageOption(*c, o->message, "message N (from 0; default 0)");
        c->add_flag("--lined", o->lined, "contour lines instead of coloured discs");
        c->add_option("--levels", o->levels, "number of contour values (lined)")
            ->capture_default_str()
            ->check(wholeWithin(1, 1000, "a number of levels"));
        c->add_option("--limits", o->limits, "fixed limits of the colours or levels instead of the field's extremes")
            ->type_name("LOW HIGH")
            ->expected(2)
            ->check(within(-1e30, 1e30, "a limit"));
        c->add_option("--sparse", o->sparse, "sparse labelling: a contour start is labelled once in S")
            ->capture_default_str()
            ->check(wholeWithin(1, 7, "a sparseness"));
        c->add_flag("--last-digits", o->lastDigits, "labels keep their last digits");
        c->add_option("--colour", o->colour, "the contour colour")
            ->capture_default_str()
            ->check(oneOf({"blue", "green", "red", "fuchsia"}, "a contour colour"));
        c->add_flag("--wide", o->wide, "lines two pixels wide");
        c->add_option("--scan", o->scan, "scan sense 0 to 3 (1-1, 11, -1-1, -11); default: the message's own")
            ->check(wholeWithin(0, 3, "a scan sense"));
        c->add_option("--caption", o->caption, "the caption written over the picture")->capture_default_str();
        c->add_option("--seed", o->seed, "seed of the labelling draw")->capture_default_str();
        // --fire switches grib-overlay to decodeFires, so the drawing options above are then not
        // used.
        c->add_flag("--fire", o->fires, "GRIB is a fire product: outlined squares at its fires");
        c->footer(std::string(kShowFooter) +
                  "\nThe field is drawn in the message's own scan sense unless --scan names another, which mirrors it.");
        runs(*c, run, o, &gribOverlay);
    }
}

}  // namespace tesmar::cli
