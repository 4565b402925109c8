// `tesmar dust` and `tesmar dust-layer`: the dust retrieval where a point falls on the picture
// of `show` (or over the square of display points around it), and one walk of the layer model,
// as JSON, with no display.

#include <ostream>

#include "common/clock.h"
#include "common/command_line.h"
#include "viewer/analysis/dust_area.h"
#include "viewer/analysis/dust_retrieval.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::oneOf;
using station::cli::wholeWithin;
using station::cli::within;
using namespace tesmar::analysis;

// area 0 means the point alone; the --area option only admits 1 to 10. byHeight and oldTd are
// stored as given and are inverted into the settings when dust runs.
struct DustOptions {
    ShowOptions show;
    double lon = 0, lat = 0;
    int area = 0;  // 0: the point alone
    std::uint64_t seed = 1;
    bool trace = false;
    DustSettings settings;
    bool byHeight = false, oldTd = false;
};

// Reports a value only when the fit ran; otherwise the key is written as null.
Json fitted(const DustResult& r, double v) {
    return r.fitted ? Json(v) : Json();
}

Json valuesJson(const DustParameterValues& v) {
    return Json{{"td", v.td}, {"s", v.s}, {"th", v.th}, {"tg", v.tg}};
}

// Maps the failing outcomes to their JSON names. Classified returns nullptr, which pointJson
// writes as a null "reason".
const char* reasonOf(DustOutcome o) {
    switch (o) {
        case DustOutcome::NoDust:
            return "no_dust";
        case DustOutcome::Unusable:
            return "unusable";
        case DustOutcome::NoConvergence:
            return "no_convergence";
        case DustOutcome::Classified:
            break;
    }
    return nullptr;
}

// Builds one retrieval result: the box statistics and brightness temperatures always, and the
// fitted first guesses and results only when r.fitted is set. The per-iteration list is added only
// when trace is asked for.
Json pointJson(int x, int y, const DustResult& r, bool trace) {
    const auto& b = r.box;
    Json j{{"x", x},
           {"y", y},
           {"line", r.line},
           {"column", r.column},
           {"lon", r.lon},
           {"lat", r.lat},
           {"mu0", r.mu0},
           {"umb0", r.umb0},
           {"box_half", r.boxHalf},
           {"tmax", b.tmax},
           {"dwarm", b.dwarm},
           {"tmin", b.tmin},
           {"dcold", b.dcold},
           {"dmin", b.dmin},
           {"tdmin", b.tdmin},
           {"threshold", r.threshold},
           {"detected", r.detected},
           {"usable", r.usable},
           {"t7c", r.t7c},
           {"t9c", r.t9c},
           {"t10c", r.t10c},
           {"sd", r.sd},
           {"ba", r.ba},
           {"th0", fitted(r, r.th0)},
           {"td0", fitted(r, r.td0)},
           {"tg0", fitted(r, r.tg0)},
           {"iterations", r.iterations},
           {"converged", r.converged},
           {"th", fitted(r, r.th)},
           {"td", fitted(r, r.td)},
           {"tg", fitted(r, r.tg)},
           {"sig_s9", fitted(r, r.sigS9)},
           {"class", r.code}};
    const char* reason = reasonOf(r.outcome);
    j["reason"] = reason ? Json(reason) : Json();
    j["text"] = r.text;
    // The "incomplete" key appears only when true, so complete results do not carry it.
    if (r.incomplete) j["incomplete"] = true;
    if (trace) {
        Json iterations = Json::array();
        // Each fit iteration contributes its state, its cost and the per-parameter costs and
        // steps.
        for (const auto& it : r.trace)
            iterations.push_back(Json{{"th", it.th},
                                      {"td", it.td},
                                      {"tg", it.tg},
                                      {"sig_s9", it.sigS9},
                                      {"s7", it.s7},
                                      {"s9", it.s9},
                                      {"s10", it.s10},
                                      {"cost", it.cost},
                                      {"costs", valuesJson(it.costs)},
                                      {"steps", valuesJson(it.steps)}});
        j["trace"] = std::move(iterations);
    }
    return j;
}

// The area's pixels painted on the picture, one display point each.
int dust(const DustOptions& o, CommandRun& run) {
    // The options are worked on a copy, and that copy is set up for the point before any checks or
    // defaults below.
    ShowOptions show = o.show;
    centreOnPoint(show, o.lon, o.lat);
    // A single-channel picture with no channel named defaults to channel 9.
    if (show.kind == "single" && !show.picture.hasChannel()) show.picture.channel = "9";
    // HRV kinds and channel 12 are refused before any picture is made, as are zoomed pictures on
    // the next line.
    if (show.kind == "hrv" || show.kind == "hrv-colour" || show.picture.channel == "12")
        return fail(run.err, kHrvDustText);
    if (!show.picture.zooms.empty()) return fail(run.err, kZoomedDustText);
    DustSettings settings = o.settings;
    // Both settings are the inverse of their flags, so with no flags the retrieval uses the
    // thickness and the new first guess of TD.
    settings.byThickness = !o.byHeight;
    settings.newTd = !o.oldTd;

    // A point the satellite does not see has no picture around it: say so, not that no
    // picture was made.
    if (const auto header = readNativeHeader(show.file);
        header && !nav::geoToVisIr(o.lon, o.lat, {header->p95}))
        return fail(run.err, "the point is not on the Earth's disk");

    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(show.dir));
    if (auto refused = makeShownPicture(v, host, show, run)) return *refused;
    // The point's display position is computed on the built picture; it can still be off the disk
    // or outside the picture's bounds.
    const auto at = display::picturePosition(v.overlayContext(), o.lon, o.lat);
    if (!at) return fail(run.err, "the point is not on the Earth's disk");
    if (at->x < 0 || at->y < 0 || at->x >= v.picture.width || at->y >= v.picture.height)
        return fail(run.err, "the point lies outside the picture");
    // The grid position under a display point, as the read-out tells it.
    const DustDisplayToGrid displayToGrid = [&v](int x, int y) -> std::optional<nav::GridPoint> {
        const auto t = v.readtem(x, y);
        if (!t.inside) return std::nullopt;
        return nav::GridPoint{t.line, t.column};
    };
    const auto under = displayToGrid(at->x, at->y);
    if (!under) return fail(run.err, "the point lies outside the picture");

    // Point mode seeds FastRandom with --seed, so the same seed repeats the same simulations.
    if (o.area == 0) {
        FastRandom random(o.seed);
        const auto r = retrieveDust(v.scene, *under, settings, DustMode::Point, random);
        if (!r) return fail(run.err, show.file + ": " + r.error());
        return writeShownPicture(v, host, show, run, pointJson(at->x, at->y, *r, o.trace));
    }

    // Area mode first confirms that the clicked pixel exists and has a place on the Earth. Either
    // one missing reports the point as off the disk, before the area is run.
    const auto pixel = dustClickedPixel(v.scene, *under);
    const auto place =
        pixel ? nav::lintogeo(pixel->line, pixel->column, v.navContext()) : std::nullopt;
    if (!place) return fail(run.err, "the point is not on the Earth's disk");
    DustAreaRequest request;
    request.x = at->x;
    request.y = at->y;
    request.reach = o.area;
    request.settings = settings;
    request.seed = o.seed;
    // The area run fails as a whole. The results file is written before any painting, so a write
    // failure leaves the picture unpainted and nothing is printed.
    const auto area = runDustArea(v.scene, request, displayToGrid);
    if (!area) return fail(run.err, show.file + ": " + area.error());
    const auto file = writeDustResults(stationOf(show.dir), area->lines);
    if (!file) return fail(run.err, file.error());
    paintDustPixels(v.picture, area->pixels);

    Json pixels = Json::array();
    for (const auto& p : area->pixels)
        pixels.push_back(Json{{"x", p.x},
                              {"y", p.y},
                              {"class", p.code},
                              {"th", p.th},
                              {"td", p.td},
                              {"tg", p.tg},
                              {"ba", p.ba}});
    // pixel is known to be set here, because place is only set when pixel is.
    Json j{{"x", at->x},
           {"y", at->y},
           {"line", pixel->line},
           {"column", pixel->column},
           {"lon", place->lon},
           {"lat", place->lat},
           {"area", o.area},
           {"results", file->string()},
           {"points", area->points},
           {"computed", area->computed},
           {"off_picture", area->offPicture},
           {"off_disk", area->offDisk},
           {"written", area->written},
           {"pixels", std::move(pixels)}};
    // An empty hint is written as null "text".
    j["text"] = area->hint.empty() ? Json() : Json(area->hint);
    if (area->incomplete) j["incomplete"] = true;
    return writeShownPicture(v, host, show, run, j);
}

// channel is kept as a string so that the oneOf check can limit it to "7", "9" or "10".
struct LayerOptions {
    std::string channel;
    double tg = 0, td = 0, th = 0;
    std::uint64_t seed = 1;
};

int dustLayer(const LayerOptions& o, CommandRun& run) {
    // std::stoi is applied to a value the option check has already limited to those three strings.
    const int channel = std::stoi(o.channel);
    const DustCoefficients model;
    // Any channel other than 7 or 9 takes the channel 10 coefficients; the check leaves 10 as the
    // only such case.
    const auto& c = channel == 7 ? model.ch7 : channel == 9 ? model.ch9 : model.ch10;
    FastRandom random(o.seed);
    // The --th check keeps th within 0 to kDustMaxWalkThickness before the step count is asked
    // for. The walk is seeded like the retrieval, so the same seed repeats the same photons.
    const auto walk = walkLayer(*dustLayerSteps(o.th), c, random);
    // The result is printed as a single JSON line; no picture is made.
    run.out << station::jsonLine(
                   Json{{"layers", walk.layers},
                        {"transmitted", walk.transmitted},
                        {"absorbed", walk.absorbed},
                        {"temperature", dustLayerTemperature(channel, walk, o.tg, o.td)}})
            << '\n';
    return 0;
}

// Binds the tuning options directly onto o.settings. dust copies these settings and then overrides
// byThickness and newTd from the two flags.
void settingOptions(CLI::App& c, DustOptions& o) {
    auto& s = o.settings;
    c.add_option("--barlim1000", s.barlim1000, "the BA limit in thousandths")
        ->capture_default_str()
        ->check(wholeWithin(-1'000'000, 1'000'000, "a BA limit"));
    c.add_option("--c79", s.c79, "T7 - T9 below it (K) points to the ground")
        ->capture_default_str()
        ->check(wholeWithin(-1000, 1000, "a temperature difference"));
    c.add_option("--l12", s.l12, "contrast (K) that makes the box varied")
        ->capture_default_str()
        ->check(within(-1e6, 1e6, "a contrast"));
    c.add_option("--smallness", s.smallness, "step scale of the fit, in hundredths")
        ->capture_default_str()
        ->check(within(-1e6, 1e6, "a step scale"));
    c.add_option("--sd24", s.sd24, "roughness limit of T9, in tenths of K")
        ->capture_default_str()
        ->check(within(-1e6, 1e6, "a roughness limit"));
    c.add_option("--td-change", s.tdChange, "TD steps below it have converged, in tenths of K")
        ->capture_default_str()
        ->check(within(-1e6, 1e6, "a convergence limit"));
    c.add_option("--th-change", s.thChange, "TH steps below it have converged, in hundredths")
        ->capture_default_str()
        ->check(within(-1e6, 1e6, "a convergence limit"));
    // These flags are stored on the options, not the settings, because dust inverts them into the
    // settings.
    c.add_flag("--by-height", o.byHeight, "paint the area by TG - TD instead of the thickness");
    c.add_flag("--old-td", o.oldTd,
               "the first guess of TD from the box's slope (the window's unchecked box)");
}

}  // namespace

void declareDustCommands(CLI::App& app, CommandRun& run) {
    {
        auto o = std::make_shared<DustOptions>();
        o->show.command = "dust";
        auto* c = app.add_subcommand(
            "dust", "dust layer retrieved at a point of the picture of show, as JSON");
        declareShowOptions(*c, o->show, kChannels | kWindow | kRendering | kOverlays | kZoom);
        // --centre is made optional because, without it, the picture is centred on the point.
        c->get_option("--centre")->required(false);
        c->get_option("--out")->required(false)->description(
            "also write the picture (painted in area mode) as PNG");
        c->add_option("--lon", o->lon, "longitude of the point -180 to 180 (degrees east)")
            ->type_name("LON")
            ->required()
            ->check(within(-180, 180, "a longitude"));
        c->add_option("--lat", o->lat, "latitude of the point -90 to 90 (degrees north)")
            ->type_name("LAT")
            ->required()
            ->check(within(-90, 90, "a latitude"));
        // The option is kept in a pointer so that --trace can name it as excluded: a trace belongs
        // to a single point only.
        auto* area = c->add_option("--area", o->area,
                                   "every display point within 5 N of the point (N 1 to 10)")
                         ->type_name("N")
                         ->check(wholeWithin(1, 10, "an area size"));
        c->add_option("--seed", o->seed, "seed of the simulations")->capture_default_str();
        c->add_flag("--trace", o->trace, "every iteration of the fit")->excludes(area);
        settingOptions(*c, *o);
        c->footer(std::string(kShowFooter) + R"(

The picture is that of show (default: channel 9, centred on the point, scope 1); the retrieval
runs at the display point where LON LAT falls, over the pixel under it. Temperatures are in
kelvin; line and column are full-disk grid positions as tesmar value numbers them. "class" is
1 to 10 for a converged fit, else 0 with "reason" no_dust, unusable or no_convergence. --area
runs every display point of the square (area finite differences), rewrites results_dust.txt in
the station directory and lists the painted pixels. Zoomed and HRV pictures are refused.)");
        // runs ties this subcommand to dust with the shared options, in the same way as the layer
        // command below.
        runs(*c, run, o, &dust);
    }
    {
        auto o = std::make_shared<LayerOptions>();
        auto* c =
            app.add_subcommand("dust-layer", "one simulation of the dust layer model, as JSON");
        c->add_option("--channel", o->channel, "7, 9 or 10")
            ->type_name("K")
            ->required()
            ->check(oneOf({"7", "9", "10"}, "a channel of the dust model"));
        c->add_option("--tg", o->tg, "ground temperature (K)")
            ->required()
            ->check(within(0, 1000, "a temperature"));
        c->add_option("--td", o->td, "dust temperature (K)")
            ->required()
            ->check(within(0, 1000, "a temperature"));
        // The upper bound kDustMaxWalkThickness is the same limit that dustLayer relies on before
        // it asks for the layer's steps.
        c->add_option("--th", o->th, "layer thickness")
            ->type_name("X")
            ->required()
            ->check(within(0, kDustMaxWalkThickness, "a thickness"));
        c->add_option("--seed", o->seed, "seed of the walk")->capture_default_str();
        c->footer(
            R"(The layer has 23 x TH steps (rounded half to even); of 10000 photons sent up from the ground,
"transmitted" leave at the top and "absorbed" end inside; the temperature is that of their
shares of the ground's and the dust's radiance, with the model's coefficients of the channel.)");
        runs(*c, run, o, &dustLayer);
    }
}

}  // namespace tesmar::cli
