// `tesmar ozone`: the ozone index estimated from channels 8 and 9 of the picture of show, its
// boxes and smoothed grid as JSON, and with --out the channel-9 picture with the squares,
// the contours and the legend.

#include <cmath>
#include <ostream>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/formats/ozone_estimate.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::wholeWithin;
using station::cli::within;
using namespace tesmar::formats;

struct OzoneOptions {
    ShowOptions show;
    int levels = 16;
    std::uint32_t seed = 1;
    std::vector<double> lon, lat;  // the point whose index is told; at most one of each
};

Json boxJson(const OzoneBox& b) {
    return Json{{"r", b.r},     {"c", b.c},     {"line", b.line},  {"column", b.column},
                {"lon", b.lon}, {"lat", b.lat}, {"n", b.n},        {"tau", b.tau},
                {"ic", b.ic},   {"tc", b.tc},   {"index", b.index}};
}

// The grid's value under a place, as the contours read it; null outside the estimate's box.
Json cellJson(const OzoneEstimate& e, double lon, double lat) {
    const auto& g = e.grid;
    const int i = static_cast<int>(std::trunc(lat)), j = static_cast<int>(std::trunc(lon));
    const bool inside = e.gridFilled && i >= g.imin && i <= g.imax && j >= g.jmin && j <= g.jmax;
    return Json{{"lon", lon}, {"lat", lat}, {"index", inside ? Json(g.at(i, j)) : Json()}};
}

int ozone(const OzoneOptions& o, CommandRun& run) {
    ShowOptions show = o.show;
    show.kind = "single";
    show.picture.channel = std::to_string(kWindowChannel);

    // The channels are checked before any picture is made, so the refusal says what is
    // missing rather than that no picture came of it.
    const auto header = readNativeHeader(show.file);
    if (!header) return fail(run.err, show.file + ": " + header.error());
    for (const int channel : {kOzoneChannel, kWindowChannel})
        if (!header->channelPresent(channel))
            return fail(run.err, show.file + ": channel " + std::to_string(channel) +
                                     " is not in this file; the ozone estimate needs channels 8 "
                                     "and 9");

    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(show.dir));
    if (auto refused = makeShownPicture(v, host, show, run)) return *refused;
    const auto ctx = v.overlayContext();
    const auto counts = readOzoneCounts(ctx);
    if (!counts) return fail(run.err, show.file + ": " + counts.error());
    if (counts->incomplete)
        return fail(run.err, show.file + ": the file ends early; no estimate is made on it");

    OzoneRequest request;
    request.nlin = o.levels;
    request.seed = o.seed;
    const auto estimate =
        show_ozone(*counts, ozoneCalibration(v.scene), ozonePicture(ctx), request);
    const auto marks = estimate.marks();
    v.marks.insert(v.marks.end(), marks.begin(), marks.end());

    Json boxes = Json::array();
    for (const auto& b : estimate.boxes) boxes.push_back(boxJson(b));
    Json levels = Json::array();
    for (const auto& l : estimate.contours.levels) levels.push_back(l.level);
    const auto& g = estimate.grid;
    // Without any box the grid has no box and no extremes to tell.
    const auto filled = [&](auto v) { return estimate.gridFilled ? Json(v) : Json(); };
    Json j{{"boxes", std::move(boxes)}, {"imin", filled(g.imin)},     {"imax", filled(g.imax)},
           {"jmin", filled(g.jmin)},    {"jmax", filled(g.jmax)},     {"damin", filled(g.damin)},
           {"damax", filled(g.damax)},  {"levels", std::move(levels)}};
    if (!o.lon.empty()) j["cell"] = cellJson(estimate, o.lon.front(), o.lat.front());
    return writeShownPicture(v, host, show, run, j);
}

}  // namespace

void declareOzoneCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<OzoneOptions>();
    o->show.command = "ozone";
    auto* c = app.add_subcommand(
        "ozone", "the ozone index of channels 8 and 9 over the picture of show, as JSON");
    declareShowOptions(*c, o->show, kWindow | kRendering | kOverlays);
    // The estimate always draws over channel 9 as show makes it.
    for (const char* fixed : {"--kind", "--ihs", "--slice"}) c->remove_option(c->get_option(fixed));
    c->get_option("--out")->required(false)->description(
        "also write the channel 9 picture with the squares, contours and legend as PNG");
    c->add_option("--levels", o->levels, "the number of contour levels (0 to 30)")
        ->type_name("N")
        ->capture_default_str()
        ->check(wholeWithin(0, kOzoneMaxLevels, "a number of levels"));
    c->add_option("--seed", o->seed, "seed of the draws that choose the labelled contours")
        ->type_name("S")
        ->capture_default_str();
    auto* lon = c->add_option("--lon", o->lon, "longitude of a point whose index is told")
                    ->type_name("LON")
                    ->expected(1)
                    ->check(within(-180, 180, "a longitude"));
    auto* lat = c->add_option("--lat", o->lat, "latitude of that point")
                    ->type_name("LAT")
                    ->expected(1)
                    ->check(within(-90, 90, "a latitude"));
    lon->needs(lat);
    lat->needs(lon);
    c->footer(
        R"(The picture is channel 9 as show makes it (--centre, --scope, --size). Boxes of 21 x 21
picture cells, centred every 20 rows and columns (the first row of centres from column 20, the
next ones from column 10), fit channel 8 as a mix of the black body at the channel 9 temperature
and a layer of absorptance tau emitting the radiance ic; tc (K) is the layer's temperature and
index the ozone index of the box (at most 99). Boxes of uniform temperature, off the Earth's disk
or with tc at or below 180 K are left out. imin..imax and jmin..jmax are the whole-degree box of
the grid, damin and damax its extremes before smoothing (null without any box); levels are the
contour levels drawn in red, every second start labelled. --lon/--lat tell the smoothed grid's
value at that place (null outside the box). Zoomed and HRV pictures are refused.)");
    runs(*c, run, o, &ozone);
}

}  // namespace tesmar::cli
