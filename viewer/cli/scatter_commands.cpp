// `tesmar scatter`: the channel scatter of the square around a point of the picture, as JSON:
// each counted cell's values of the three channels, its point on the chart in the chosen mode
// and its colour, the means, spreads and correlations, the principal axis of the three
// channels, and with --select the cells a chart selection marks on the picture.

#include <ostream>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/analysis/scatter.h"
#include "viewer/analysis/scatter_place.h"
#include "viewer/analysis/selection_colour.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/point_options.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/compose/correlation.h"
#include "viewer/compose/recipes.h"
#include "viewer/scene/navigation.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::wholeWithin;
using station::cli::within;
using namespace tesmar::analysis;

struct ScatterOptions {
    ShowOptions show;
    // Empty unless --rgb is given; scatter then fills it from the dots flag.
    std::vector<int> rgb;          // the red, green and blue composite entries
    PointOptions point;
    // Kept as an int for the option parser; the 1..4 check on --mode lets scatterModeOf be
    // dereferenced without a test.
    int mode = static_cast<int>(ScatterMode::RedGreenVsGreen);
    int radius = kScatterDefaultRadius;
    bool dustDots = false, naturalDots = false;
    // Four chart values, used only when exactly four were given.
    std::vector<double> select;  // H1 H2 V1 V2 in chart values
};

Json triple(const std::array<double, 3>& v) {
    return Json::array({v[0], v[1], v[2]});
}

Json orNull(const std::optional<double>& v) {
    return v ? Json(*v) : Json();
}

int scatter(const ScatterOptions& o, CommandRun& run) {
    // Checking "Dust dots" or "Natural dots" fills the channel entries with their recipe's
    // channels; entries given as well are taken as retyped afterwards.
    std::vector<int> rgb = o.rgb;
    // Reached empty only with a dots flag set, because the run action refuses the command when no
    // channels and no flag are given: --dust-dots picks 7 9 10, --natural-dots 3 2 1.
    if (rgb.empty()) rgb = o.dustDots ? std::vector<int>{7, 9, 10} : std::vector<int>{3, 2, 1};
    // Can still fail after the per-number check, and its error text is printed as given.
    const auto channels = scatterChannels(rgb[0], rgb[1], rgb[2]);
    if (!channels) return fail(run.err, channels.error());
    const auto mode = *scatterModeOf(o.mode);
    const auto dots = o.dustDots      ? ScatterDots::Dust
                      : o.naturalDots ? ScatterDots::Natural
                                      : ScatterDots::Plain;
    // Plain dots also get the natural recipe, passed to scatterColour alongside the dots choice.
    const RecipeColour recipe = o.dustDots ? compose::colcuadust : compose::colcuanatu;

    ShowOptions show = o.show;
    show.kind = "single";
    // The shown picture is forced to a single channel, the red one, whatever kind the options
    // named.
    show.picture.channel =
        std::to_string(channels->r);  // the scatter is drawn over the red channel
    // Must run before the picture is made: a place recentres the picture, while --at needs
    // --centre.
    if (auto refused = preparePoint(show, o.point, "scatter", run)) return *refused;

    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(show.dir));
    if (auto refused = makeShownPicture(v, host, show, run)) return *refused;
    if (v.prodnr < 0 || v.prodnr > 6)
        return fail(run.err, "Scatter not available for this product");
    const auto ctx = v.overlayContext();
    // Looked up only after the picture exists, because the position is checked against that
    // picture and the Earth's disk.
    const auto point = pointOnPicture(v, o.point);
    if (!point) return fail(run.err, point.error());
    const auto at = *point;

    // scatterRadius limits the asked radius, which the option lets range to ±1000000, to the 0..80
    // given in the help.
    const int radius = scatterRadius(o.radius);
    const auto scatter = runScatter(ctx, *channels, at.x, at.y, radius);
    if (!scatter) return fail(run.err, show.file + ": " + scatter.error());
    // A short file is not fatal: a message is sent through the host, and the JSON gets
    // "incomplete": true.
    if (scatter->incomplete)
        host.message(show.file + ": the file ends early; its missing lines read 0");
    const auto& samples = scatter->samples;
    const auto& stats = scatter->stats;
    const auto span = scatterGridSpan(ctx, scatter->square);
    // The square in red around the click, as the window outlines it.
    if (const auto outline = squareOutline(ctx, *scatter)) v.marks.push_back(*outline);

    // Three parallel arrays, one entry per sample at the same index, so points[i] and colours[i]
    // belong to samples[i].
    Json sampleRows = Json::array(), points = Json::array(), colours = Json::array();
    for (const auto& s : samples) {
        sampleRows.push_back(Json::array({s.line, s.pixel, s.vR, s.vG, s.vB}));
        const auto p = scatterPoint(mode, s);
        points.push_back(Json::array({p[0], p[1]}));
        const auto c = scatterColour(mode, dots, recipe, s);
        colours.push_back(Json::array({c.r, c.g, c.b}));
    }
    Json principal;
    // The principal axis needs all three correlations; a missing one (a constant channel) leaves
    // principal null, as does calc_mycomp finding no axis.
    if (stats.rRG && stats.rRB && stats.rGB)
        if (const auto axis = compose::calc_mycomp(*stats.rRG, *stats.rRB, *stats.rGB))
            principal = Json{
                {"lambda", axis->lambda}, {"vx", axis->vx}, {"vy", axis->vy}, {"vz", axis->vz}};
    Json selected;
    if (o.select.size() == 4) {
        const auto colour = selectionColour(1);  // the first selection of a run
        selected = Json::array();
        for (const auto& s :
             scatterSelected(samples, mode, {o.select[0], o.select[1], o.select[2], o.select[3]})) {
            // Selected cells are recoloured in the picture's bytes, so the PNG written at the end
            // shows them; selected lists each cell's x and y.
            for (const auto& p : highlightPixels(ctx, s)) {
                auto* px = v.picture.pixel(p.x, p.y);
                px[0] = colour.r, px[1] = colour.g, px[2] = colour.b;
            }
            selected.push_back(Json::array({s.x, s.y}));
        }
    }
    // With no counted cells, mean and sd print as null rather than as numbers from an empty set.
    const bool some = stats.n > 0;
    Json j{{"x", at.x},
           {"y", at.y},
           {"mode", static_cast<int>(mode)},
           {"radius", radius},
           {"channels", Json::array({channels->r, channels->g, channels->b})},
           {"lines", Json::array({span.lines[0], span.lines[1]})},
           {"pixels", Json::array({span.pixels[0], span.pixels[1]})},
           {"n", stats.n},
           {"samples", std::move(sampleRows)},
           {"points", std::move(points)},
           {"colours", std::move(colours)},
           {"mean", some ? triple(stats.mean) : Json()},
           {"sd", some ? triple(stats.sd) : Json()},
           {"r_rg", orNull(stats.rRG)},
           {"r_rb", orNull(stats.rRB)},
           {"r_gb", orNull(stats.rGB)},
           {"principal", std::move(principal)},
           {"chart_title", scatterTitle(mode, *channels)},
           {"selected", std::move(selected)}};
    // The key is added only when true, so a complete file's JSON has no incomplete field.
    if (scatter->incomplete) j["incomplete"] = true;
    // The JSON goes to writeShownPicture, which also handles --out; the square outline and
    // selection are in the picture by now.
    return writeShownPicture(v, host, show, run, j);
}

}  // namespace

void declareScatterCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<ScatterOptions>();
    auto* c = addPointToolCommand(
        app, o->show, o->point, "scatter",
        "the channel scatter of the square around a point of the picture, as JSON",
        "also write the picture with the square (and the selection) as PNG");
    c->add_option("--rgb", o->rgb, "the red, green and blue channels, 1 to 11")
        ->type_name("R G B")
        ->expected(3)
        ->check(wholeWithin(1, 11, "a VIS/IR channel"));
    c->add_option("--mode", o->mode,
                  "1 R vs G, 2 R-G vs G, 3 R-G vs B, 4 R-G vs G-B (vertical vs horizontal)")
        ->type_name("M")
        ->capture_default_str()
        ->check(wholeWithin(1, 4, "a scatter mode"));
    c->add_option("--radius", o->radius,
                  "the square's radius in stored pixels (limited to 0 .. 80)")
        ->type_name("R")
        ->capture_default_str()
        ->check(wholeWithin(-1000000, 1000000, "a radius"));
    auto* dust = c->add_flag("--dust-dots", o->dustDots,
                             "colour the points of modes 3 and 4 by the dust recipe");
    auto* natural = c->add_flag("--natural-dots", o->naturalDots,
                                "colour the points of modes 3 and 4 by the natural colours");
    dust->excludes(natural);
    c->add_option("--select", o->select, "a chart selection H1 H2 V1 V2 in chart values")
        ->type_name("H1 H2 V1 V2")
        ->expected(4)
        ->check(within(-1e6, 1e6, "a chart value"));
    c->footer(
        R"(The point is --lon LON --lat LAT (the picture then centred on it, scope 1, unless --centre
is given) or --at X Y on the picture --centre and --scope describe, of the red channel. The square holds the cells
whose stored pixels lie within R of the point's, clipped to the picture. Each cell's values vR,
vG, vB come from the stored counts: kelvin for channels 4 to 11, albedo in percent for 1 to 3;
a cell counts when all three are above 0. samples are [line, pixel, vR, vG, vB] on the
full-disk grid as `tesmar value` numbers it; points are [horizontal, vertical] in the mode,
colours their [r, g, b]. r_rg, r_rb, r_gb and the principal axis are null when a channel is
constant. --dust-dots without --rgb takes channels 7 9 10, --natural-dots 3 2 1. --select marks,
in cyan, the cells strictly inside the selection. The picture is channel R; a file lacking one
of the channels is refused.)");
    // The channel check is made in the run action rather than at parse time; run is captured by
    // reference and the options by shared_ptr copy, so both are still alive when the action runs
    // after parsing.
    c->callback([&run, o] {
        run.action = [&run, o] {
            if (o->rgb.empty() && !o->dustDots && !o->naturalDots)
                return usage(run.err, "scatter", "give the channels as --rgb R G B");
            return scatter(*o, run);
        };
    });
}

}  // namespace tesmar::cli
