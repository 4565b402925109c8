// `tesmar droplet`: the drop-size chart of the square around a point of the picture, as JSON:
// each sunlit pixel's 3.9 um reflectance against its cloud-top temperature (or its 1.6 um
// albedo), the click's sun and the window's labels, and with --select the pixels a chart
// selection marks on the picture.

#include <cmath>
#include <ostream>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/analysis/droplet.h"
#include "viewer/analysis/selection_colour.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/point_options.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/scene/navigation.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::wholeWithin;
using station::cli::within;
using namespace tesmar::analysis;

struct DropletOptions {
    ShowOptions show;
    PointOptions point;
    int square = 1;
    bool vsNir = false;
    std::vector<double> select;  // X1 X2 Y1 Y2 in chart values
};

Json colourJson(display::Rgb c) {
    return Json::array({c.r, c.g, c.b});
}

Json pointJson(const DropletPoint& p) {
    return Json{{"x", p.x},
                {"y", p.y},
                {"b3", p.c3},
                {"b4", p.c4},
                {"b9", p.c9},
                {"a3", p.values.a3},
                {"t", p.values.t},
                {"v", p.values.v},
                {"colour", colourJson(p.colour)}};
}

// Runs in a fixed order: it prepares the point, builds the picture, reads the counts of channels
// 3, 4 and 9 over the square, charts them, and writes picture and JSON last. Because writing comes
// last, the square's outline and any painted selection both land in the written PNG.
int droplet(const DropletOptions& o, CommandRun& run) {
    // The kind and channel are forced on a copy, so the parsed options stay as given.
    ShowOptions show = o.show;
    show.kind = "single";
    show.picture.channel = "9";  // the click leaves channel 9 shown, as the desktop does
    // A refusal from preparePoint is returned unchanged as the command's exit code.
    if (auto refused = preparePoint(show, o.point, "droplet", run)) return *refused;

    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(show.dir));
    if (auto refused = makeShownPicture(v, host, show, run)) return *refused;
    const auto ctx = v.overlayContext();
    const auto point = pointOnPicture(v, o.point);
    if (!point) return fail(run.err, point.error());
    const auto at = *point;
    // The click's place as the read-out tells it; off the disk there is no sun to reckon with.
    const auto under = v.readtem(at.x, at.y);

    // The calibration is derived from the scene, and its only failure is reported as a scene time
    // that cannot be read as a time.
    const auto cal = dropletCalibration(v.scene);
    if (!cal) return fail(run.err, show.file + ": the scene's time is not a time");
    // The corners passed to readCellCounts lie h either side of the point on both axes. For
    // example, h = 10 gives corners from x - 10 to x + 10 and from y - 10 to y + 10.
    const int h = dropletHalfWidth(o.square);
    const auto counts = readCellCounts(ctx, {3, 4, 9}, at.x - h, at.y - h, at.x + h, at.y + h);
    if (!counts) return fail(run.err, show.file + ": " + counts.error());
    // A short file refuses the whole chart rather than charting the counts that were read.
    if (counts->incomplete)
        return fail(run.err, show.file + ": the file ends early; no drop sizes are read from it");

    // The click carries the picture position together with the read-out's longitude and latitude.
    const DropletClick click{at.x, at.y, under.lon, under.lat, o.square, o.vsNir};
    const auto r = dropletAt(*counts, *cal, click);
    // The outline is appended to the viewer's marks so that the square is drawn on the written
    // picture.
    v.marks.insert(v.marks.end(), r.outline.begin(), r.outline.end());

    Json points = Json::array();
    for (const auto& p : r.points) points.push_back(pointJson(p));
    Json selected;
    // Because --select expects four values, the list holds either none or four, and only four
    // turns on the selection.
    if (o.select.size() == 4) {
        const auto colour = selectionColour(1);  // the first selection of a run
        selected = Json::array();
        // dropletSelected gets the same counts, calibration and click as the chart, so the marked
        // pixels are judged by the same values.
        for (const auto& p :
             dropletSelected(*counts, *cal, click, {o.select[0], o.select[1], o.select[2], o.select[3]})) {
            // Each selected pixel's first three bytes are overwritten with the colour before the
            // picture is written. Without --select, "selected" stays a default Json and is written
            // as null.
            auto* px = v.picture.pixel(p.x, p.y);
            px[0] = colour.r, px[1] = colour.g, px[2] = colour.b;
            selected.push_back(Json::array({p.x, p.y}));
        }
    }
    const auto frame = dropletChartFrame(o.vsNir);
    // "square" reports h, the half width from dropletHalfWidth, not the slider value 1 to 6.
    const Json j{{"x", at.x},
                 {"y", at.y},
                 {"lon", under.lon},
                 {"lat", under.lat},
                 {"square", h},
                 {"mu0", r.mu0},
                 {"cs", r.cs},
                 {"sza", r.sza},
                 {"count", r.count},
                 {"vmax", r.vmax},
                 {"chart_title", frame.title},
                 {"labels", Json::array({r.labels[0], r.labels[1], r.labels[2], r.labels[3]})},
                 {"points", std::move(points)},
                 {"selected", std::move(selected)}};
    return writeShownPicture(v, host, show, run, j);
}

}  // namespace

// The options live in a shared_ptr so that the parser's bindings and the deferred action refer to
// the same object after this function returns.
void declareDropletCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<DropletOptions>();
    auto* c = addPointToolCommand(
        app, o->show, o->point, "droplet",
        "the drop-size chart of the square around a point of the picture, as JSON",
        "also write the channel 9 picture with the square (and the selection) as PNG");
    // The check accepts only whole numbers 1 to 6, and the help text shows the default of 1.
    c->add_option("--square", o->square,
                  "the window's scope slider, 1 to 6: a square of 10 S pixels each side of the point")
        ->type_name("S")
        ->capture_default_str()
        ->check(wholeWithin(1, 6, "a square size"));
    c->add_flag("--vs-nir", o->vsNir, "the 1.6 um albedo (%) upwards instead of the temperature");
    // Each of the four values is checked on its own against ±1e6; their order is not checked here.
    c->add_option("--select", o->select,
                  "a chart selection X1 X2 Y1 Y2 in chart values (100 V, then K or %)")
        ->type_name("X1 X2 Y1 Y2")
        ->expected(4)
        ->check(within(-1e6, 1e6, "a chart value"));
    c->footer(
        R"(The point is --lon LON --lat LAT (the picture then centred on it, scope 1, unless --centre
is given) or --at X Y on the picture --centre and --scope describe. The picture is channel 9.
In the square, each pixel's 3.9 um reflectance v (the solar part of channel 4 once a black
body at the channel 9 temperature t is taken off) is charted at 100 v (at most 50) against t,
or with --vs-nir against the 1.6 um albedo a3; only 0 < v < 1 is charted. b3, b4 and b9 are the
stored counts, colour the point's colour by t. --select marks, in cyan, the square's pixels
whose values fall inside the selection. Zoomed and HRV pictures are refused; so is a file
without channel 3, 4 or 9.)");
    // Parsing only stores the action, and droplet runs later when run.action is called. The
    // captured copy of o keeps the options alive until then.
    c->callback([&run, o] { run.action = [&run, o] { return droplet(*o, run); }; });
}

}  // namespace tesmar::cli
