// `tesmar bufr`: what a product window reads from a BUFR file (soundings, motion vectors,
// instability indices, IASI soundings) as JSON, or the radar composite written as the grid CSV.
// `tesmar bufr-overlay`: a product drawn over the picture of show as its window draws it.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/formats/bufr_drawing.h"
#include "viewer/formats/bufr_products.h"
#include "viewer/formats/radar_csv.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::oneOf;
using station::cli::wholeWithin;
using namespace tesmar::formats;

// Holds the options of the bufr subcommand. The checks in misplacedOption tie each option to one
// product.
struct BufrOptions {
    std::string file;
    std::string product;
    int channel = 1;
    int index = 5;
    bool profiles = false;
    std::string out;
    std::string dir;
};

// The missing-value code becomes JSON null; every other code is kept as a number.
Json codedOrNull(std::int64_t coded) {
    return coded == kMissingCoded ? Json() : Json(coded);
}

// Lists each message with its place, length, edition, subset count, descriptor, compression and
// read status.
Json messagesJson(const std::vector<ReadMessage>& messages) {
    Json list = Json::array();
    for (const auto& r : messages) {
        const auto& m = r.message;
        list.push_back(Json{{"offset", m.offset},
                            {"totalLength", m.totalLength},
                            {"edition", m.edition},
                            {"subsets", m.subsets},
                            {"descriptor", m.descriptor()},
                            {"compressed", m.compressed},
                            {"status", r.status}});
    }
    return list;
}

// Each pair becomes a two-element array, with either side null when missing.
Json pairsJson(const std::vector<std::pair<std::int64_t, std::int64_t>>& pairs) {
    Json list = Json::array();
    for (const auto& [a, b] : pairs) list.push_back(Json::array({codedOrNull(a), codedOrNull(b)}));
    return list;
}

// Element numbers become string keys because JSON object keys are strings. levels, profile and
// profile2 appear only when profiles were read.
Json observationJson(const BufrObservation& o) {
    Json coded = Json::object();
    for (const auto& [element, value] : o.coded)
        coded[std::to_string(element)] = codedOrNull(value);
    Json j{{"message", o.message},   {"subset", o.subset},
           {"latitude", o.latitude}, {"longitude", o.longitude},
           {"coded", coded},         {"value", o.value ? Json(*o.value) : Json()}};
    if (o.profiles) {
        j["levels"] = o.profiles->levels;
        j["profile"] = pairsJson(o.profiles->first);
        j["profile2"] = pairsJson(o.profiles->second);
    }
    return j;
}

// Every option belongs to one product: one given for another would silently do nothing.
std::string misplacedOption(const BufrOptions& o, const CLI::App& c) {
    // count() is non-zero only for options given on the command line, so defaults never trigger a
    // refusal. --profiles is a flag and is tested by its value.
    if (c.count("--channel") && o.product != "sounding") return "--channel is for soundings";
    if (c.count("--index") && o.product != "gii")
        return "--index is for the instability product (gii)";
    if (o.profiles && o.product != "iasi") return "--profiles is for IASI soundings";
    if ((c.count("--out") || c.count("--dir")) && o.product != "radar")
        return "--out and --dir are for the radar grid";
    return {};
}

int bufr(const BufrOptions& o, CommandRun& run) {
    // The file is read whole as bytes.
    std::ifstream in(o.file, std::ios::binary);
    // A folder opens as a stream on Linux, and its first read throws: refused here.
    if (!in || std::filesystem::is_directory(o.file))
        return fail(run.err, o.file + ": cannot be opened");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // The --product check admits only names bufrProductNamed knows, so the result is dereferenced
    // directly.
    const auto product = *bufrProductNamed(o.product);

    // The radar composite is written as a grid CSV and only summarised in JSON. Every other
    // product prints its observations.
    if (product == BufrProduct::Radar) {
        const auto r = readBufrRadar(bytes);
        if (!r.anyRead()) return fail(run.err, o.file + ": " + whyNothingRead(r.messages, product));
        // Without --out, the CSV goes to creas/radar.csv under the station directory.
        const auto out =
            o.out.empty() ? stationOf(o.dir) / "creas" / "radar.csv" : std::filesystem::path(o.out);
        // A failed write ends the command with its error, before any JSON.
        if (auto written = writeRadarCsv(out, r.radar); !written)
            return fail(run.err, written.error());
        run.out << station::jsonLine(Json{{"product", o.product},
                                          {"messages", messagesJson(r.messages)},
                                          {"rows", r.radar.rows},
                                          {"columns", r.radar.columns},
                                          {"out", out.string()}})
                << '\n';
        return 0;
    }

    // Only the channel and index choices are passed on, together with the profiles flag.
    const auto r =
        readBufrProduct(bytes, product, {.channel = o.channel, .index = o.index}, o.profiles);
    // When no message could be read, the reason is built from the message statuses.
    if (!r.anyRead()) return fail(run.err, o.file + ": " + whyNothingRead(r.messages, product));
    Json observations = Json::array();
    for (const auto& obs : r.observations) observations.push_back(observationJson(obs));
    run.out << station::jsonLine(Json{{"product", o.product},
                                      {"messages", messagesJson(r.messages)},
                                      {"observations", std::move(observations)},
                                      {"kept", r.kept}})
            << '\n';
    return 0;
}

// limits holds LOW HIGH, or is empty to keep the window's defaults.
struct BufrOverlayOptions {
    ShowOptions show;
    std::string bufr;
    std::string product;
    std::string type = "numbers";
    int levels = 8;
    std::vector<int> limits;  // LOW HIGH; empty: the window's defaults
    bool fix = false;
    int sparse = 1;
    int channel = 1;
    int index = 5;
    std::string colour = "black";
    unsigned seed = 1;
};

// Unknown names fall to black; the --colour check admits only these five and black.
display::Rgb penColour(const std::string& name) {
    if (name == "blue") return {0, 0, 255};
    if (name == "green") return {0, 128, 0};
    if (name == "red") return {255, 0, 0};
    if (name == "fuchsia") return {255, 0, 255};
    return {0, 0, 0};
}

// The motion-vector and IASI windows have no display type, no fix box (their limits are
// always taken as entered) and IASI no slider: those options would do nothing there.
std::string misplacedOverlayOption(const BufrOverlayOptions& o, const CLI::App& c) {
    // Only soundings and the instability product have a display type, levels and a fix box.
    const bool typed = o.product == "sounding" || o.product == "gii";
    if (!typed && (c.count("--type") || c.count("--levels") || o.fix))
        return "--type, --levels and --fix are for soundings and the instability product";
    if (o.product == "iasi" && c.count("--sparse")) return "--sparse is not for IASI soundings";
    if (c.count("--sounding-channel") && o.product != "sounding")
        return "--sounding-channel is for soundings";
    if (c.count("--index") && o.product != "gii")
        return "--index is for the instability product (gii)";
    // --fix with no limits to keep is refused.
    if (o.fix && o.limits.empty()) return "--fix needs --limits";
    return {};
}

// The contour walks that crossed at least one grid edge.
int tracedContours(const ContourSet& set) {
    // Walks with fewer than two points are not counted. For example, walks of 1, 3 and 2 points
    // count 2.
    int n = 0;
    for (const auto& level : set.levels)
        for (const auto& c : level.contours) n += c.points.size() >= 2 ? 1 : 0;
    return n;
}

int bufrOverlay(const BufrOverlayOptions& o, CommandRun& run) {
    std::ifstream in(o.bufr, std::ios::binary);
    if (!in || std::filesystem::is_directory(o.bufr))
        return fail(run.err, o.bufr + ": cannot be opened");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const auto product = *bufrProductNamed(o.product);
    const auto reading =
        readBufrProduct(bytes, product, {.channel = o.channel, .index = o.index}, false);
    if (!reading.anyRead())
        return fail(run.err, o.bufr + ": " + whyNothingRead(reading.messages, product));

    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(o.show.dir));
    if (auto refused = makeShownPicture(v, host, o.show, run)) return *refused;
    // The zoom refusal comes after the picture is made.
    if (v.zoom.depth() > 0)
        return fail(run.err, o.bufr + ": BUFR products are not enabled on zoomed images");

    // The product's default settings are overwritten by the options. Limits are taken only when
    // exactly two were given, and --limits expects two.
    auto s = defaultBufrSettings(product);
    s.type = *bufrDisplayNamed(o.type);
    s.levels = o.levels;
    if (o.limits.size() == 2) s.limits = {o.limits[0], o.limits[1]};
    s.fixLimits = o.fix;
    s.sparse = o.sparse;
    s.pen = penColour(o.colour);
    s.choice = {.channel = o.channel, .index = o.index};
    const auto drawing =
        drawBufrProduct(reading, s, o.bufr, v.overlayContext(), v.idisp2, seededLabelDraw(o.seed));
    const auto marks = drawing.all();
    // The product's marks are added after the viewer's existing marks.
    v.marks.insert(v.marks.end(), marks.begin(), marks.end());
    Json extra{{"product", o.product},
               {"kept", drawing.kept},
               {"drawn", drawing.drawn},
               {"limits", Json::array({drawing.limits.lower, drawing.limits.upper})},
               {"notice", drawing.notice.empty() ? Json() : Json(drawing.notice)},
               {"contours", drawing.contours ? tracedContours(*drawing.contours) : 0}};
    // The sounding channel is reported as the drawing used it.
    if (product == BufrProduct::Sounding) extra["channel"] = drawing.channel;
    return writeShownPicture(v, host, o.show, run, extra);
}

}  // namespace

void declareBufrCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<BufrOptions>();
    auto* c = app.add_subcommand(
        "bufr", "the observations a product window reads from a BUFR file, as JSON");
    c->add_option("FILE", o->file, "a BUFR file")->required();
    c->add_option("--product", o->product, "sounding, amv, gii, iasi or radar")
        ->required()
        ->check(oneOf({"sounding", "amv", "gii", "iasi", "radar"}, "a BUFR product"));
    c->add_option("--channel", o->channel,
                  "sounding channel (limited to the instrument's channels)")
        ->capture_default_str()
        ->check(wholeWithin(1, 19, "a sounding channel"));
    c->add_option("--index", o->index,
                  "instability product: 1 K, 2 KO, 3 lifted index, 4 maximum buoyancy, 5 water")
        ->capture_default_str()
        ->check(wholeWithin(1, 5, "an instability product"));
    c->add_flag("--profiles", o->profiles,
                "IASI: the level pairs of both profiles of each observation");
    c->add_option("--out", o->out, "radar: the grid CSV (default STATION/creas/radar.csv)");
    stationDirOption(*c, o->dir,
                     "radar: the station directory receiving creas/radar.csv (default: here)");
    c->footer(
        R"(Each message carries its status: "read" or why it was passed over. Observations without a
position are dropped; "value" (null when missing) is the element the window shows, in its unit
(kelvin, hectopascals, kelvin or millimetres); "coded" holds the kept elements by their number
in the product's layout. "kept" counts the observations with a value.)");
    // The misplaced-option check runs only when the action runs, after parsing, and a misplaced
    // option returns a usage error instead of reading the file.
    c->callback([&run, o, c] {
        run.action = [&run, o, c] {
            if (const auto why = misplacedOption(*o, *c); !why.empty())
                return usage(run.err, "bufr", why);
            return bufr(*o, run);
        };
    });

    auto overlay = std::make_shared<BufrOverlayOptions>();
    overlay->show.command = "bufr-overlay";
    auto* d =
        app.add_subcommand("bufr-overlay", "a BUFR product drawn over the picture of show, as PNG");
    // The overlay takes the full set of show options, zoom included, so that a zoomed picture can
    // be refused later.
    declareShowOptions(*d, overlay->show, kChannels | kWindow | kRendering | kOverlays | kZoom);
    d->add_option("BUFR", overlay->bufr, "the BUFR file")->required();
    d->add_option("--product", overlay->product, "sounding, amv, gii or iasi")
        ->required()
        ->check(oneOf({"sounding", "amv", "gii", "iasi"}, "a BUFR product drawn as an overlay"));
    d->add_option("--type", overlay->type, "soundings and instability: how the values are drawn")
        ->capture_default_str()
        ->check(oneOf({"numbers", "dots", "isolines"}, "a display type"));
    d->add_option("--levels", overlay->levels,
                  "isolines: the number of levels (one more is traced)")
        ->capture_default_str()
        ->check(wholeWithin(1, 1000, "a number of levels"));
    d->add_option("--limits", overlay->limits,
                  "the limit fields in the window's unit (default: sounding 270 290, amv 0 1000, "
                  "gii 0 50, iasi 270 310)")
        ->type_name("LOW HIGH")
        ->expected(2)
        ->check(wholeWithin(-100000, 100000, "a whole-number limit"));
    d->add_flag("--fix", overlay->fix,
                "soundings and instability: keep the limits instead of following the data");
    d->add_option("--sparse", overlay->sparse,
                  "only positions that are multiples of S (whole degrees; tenths for amv); also "
                  "the labelling density of the isolines")
        ->capture_default_str()
        ->check(wholeWithin(1, 5, "a sparseness"));
    d->add_option("--sounding-channel", overlay->channel,
                  "sounding channel (limited to the instrument's channels)")
        ->capture_default_str()
        ->check(wholeWithin(1, 19, "a sounding channel"));
    d->add_option("--index", overlay->index,
                  "instability product: 1 K, 2 KO, 3 lifted index, 4 maximum buoyancy, 5 water")
        ->capture_default_str()
        ->check(wholeWithin(1, 5, "an instability product"));
    d->add_option("--colour", overlay->colour, "the caption, number and contour colour")
        ->capture_default_str()
        ->check(oneOf({"black", "blue", "green", "red", "fuchsia"}, "a colour"));
    d->add_option("--seed", overlay->seed, "seed of the labelling draw")->capture_default_str();
    // The show footer comes first and the overlay's own notes follow it.
    d->footer(std::string(kShowFooter) + R"(
"kept" counts the observations with a position and a value; "drawn" the marks drawn (isolines:
the observations laid into the grid); "limits" the fields as the window leaves them (following
the data unless --fix; equal limits read as LOW, LOW + 1); "contours" the contour lines traced
(0 unless isolines); "notice" the IASI notice when no observation lies on the picture. The
radar composite is not an overlay (see tesmar bufr). A zoomed picture is refused.)");
    d->callback([&run, overlay, d] {
        // As for bufr, the product-specific checks run when the action runs, before any file is
        // opened.
        run.action = [&run, overlay, d] {
            if (const auto why = misplacedOverlayOption(*overlay, *d); !why.empty())
                return usage(run.err, "bufr-overlay", why);
            return bufrOverlay(*overlay, run);
        };
    });
}

}  // namespace tesmar::cli
