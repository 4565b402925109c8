// `tesmar pca`: the principal-components picture around a point. The correlation of the
// eleven VIS/IR channels around the point goes to corris.txt in the station directory, the
// station's pca program turns it into corriso.txt, and the picture of the three components is
// written; the JSON gives the weights read and each component's statistics around the point.

#include <ostream>

#include "common/clock.h"
#include "common/json_output.h"
#include "viewer/analysis/pca_picture.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/point_options.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;

struct PcaOptions {
    ShowOptions show;
    PointOptions point;
};

// Order matters here: preparePoint may re-centre `show` on the point, so it runs before the viewer
// exists; the point is placed only after makeShownPicture, because its position is taken on the
// picture just made. Each refusal returns its exit code at once.
int pca(const PcaOptions& o, CommandRun& run) {
    ShowOptions show = o.show;
    // A single picture with no channel given is shown in channel 9; a channel given with
    // --channel, or another --kind, is kept as it is.
    if (show.kind == "single" && !show.picture.hasChannel()) show.picture.channel = "9";
    // A returned value is the exit code of a refusal or of a usage message; nothing continues
    // after it.
    if (auto refused = preparePoint(show, o.point, "pca", run)) return *refused;

    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(show.dir));
    if (auto refused = makeShownPicture(v, host, show, run)) return *refused;
    // The point is resolved on the finished picture, since its size and overlay context decide
    // where a place falls and whether it is on the disk.
    const auto point = pointOnPicture(v, o.point);
    if (!point) return fail(run.err, point.error());

    analysis::PcaReport report;
    // The viewer fills `report` with the weights and block statistics; a false return is passed to
    // the host's refusal.
    if (!v.pca(point->x, point->y, &report))
        return host.refuse(run.err, show.file + ": no principal components were made");
    // The incomplete flag is read after the components were computed, so an early-ending file
    // still gets no JSON and no written picture.
    if (v.shown.incomplete)
        return fail(run.err,
                    show.file + ": the file ends early: an incomplete picture is not saved");

    Json eigenvalues = Json::array(), weights = Json::array(), blocks = Json::array();
    // Index r is the same component in eigenvalues, weights, blocks and the colour list below, so
    // all four arrays line up entry by entry.
    for (std::size_t r = 0; r < analysis::kPcaComponents; ++r) {
        eigenvalues.push_back(report.weights.eigenvalues[r]);
        Json row = Json::array();
        for (const double w : report.weights.weights[r]) row.push_back(w);
        weights.push_back(std::move(row));
        const auto& b = report.blocks[r];
        blocks.push_back(Json{
            {"min", b.min}, {"max", b.max}, {"sum", b.sum}, {"count", b.count}, {"mean", b.mean}});
    }
    const Json j{{"x", report.x},
                 {"y", report.y},
                 {"pca_va", report.pca_va},
                 {"cells", report.cells},
                 {"eigenvalues", std::move(eigenvalues)},
                 {"weights", std::move(weights)},
                 {"blocks", std::move(blocks)},
                 // The colour each component is drawn in, first to third.
                 {"picture", Json::array({"blue", "green", "red"})}};
    // The finished JSON goes out through the same writer the other picture commands use, which
    // also handles --out.
    return writeShownPicture(v, host, show, run, j);
}

}  // namespace

// The options live in a shared_ptr because the parser writes into them while parsing and the
// action reads them later, after this function has returned.
void declarePcaCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<PcaOptions>();
    o->show.command = "pca";
    auto* c = app.add_subcommand(
        "pca", "the principal-components picture around a point, with its weights as JSON");
    // Neither kZoom nor kRemap is declared, so --zoom, --mercator and --polar are never accepted
    // by this command.
    declareShowOptions(*c, o->show, kChannels | kWindow | kRendering | kOverlays);
    for (const char* unused : {"--ihs", "--slice"}) c->remove_option(c->get_option(unused));
    // --centre is optional because --lon/--lat centre the picture themselves; preparePoint still
    // demands it when the point is given by --at.
    c->get_option("--centre")->required(false);
    c->get_option("--kind")->description(
        "the picture shown before the components (below); HRV ones are refused");
    declarePointOptions(*c, o->point);
    c->footer(
        R"(The point is --lon LON --lat LAT (the picture then centred on it, scope 1, unless --centre
is given) or --at X Y on the picture --centre and --scope describe. The correlation coefficients
of channels 1 to 11 over the stored lines and pixels within 9 of the point are written to
corris.txt in the station directory (--dir), and the station's program `pca` is run there (at
most 10 s); it must leave corriso.txt: per component a line "r 11 eigenvalue", then eleven lines
"r j weight". Each component is the sum over channels of round(count x weight) of the raw counts;
blocks gives its min, max, sum, count (one more than the non-zero values) and mean over the
stored lines and pixels within 18 of the point, and each is stretched by a logistic curve
centred on that mean: the first in blue, the second in green, the third in red. A file lacking a
channel of 1 to 11, a channel without variance around the point (pca_va false), an HRV picture,
a missing or failing pca program or an unusable corriso.txt is refused; prodnr stays that of the
picture shown before (--kind, default single with channel 9 unless --channel is given).)");
    // The callback only stores the action; `run` executes it after parsing, so `run` must outlive
    // the parse, and the captured pointer keeps the options alive.
    c->callback([&run, o] { run.action = [&run, o] { return pca(*o, run); }; });
}

}  // namespace tesmar::cli
