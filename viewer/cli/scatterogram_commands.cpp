// `tesmar scatterogram`: what a click with "scatterogram on click" shows, as JSON: the byte
// triples of a composite picture around the click, or the histogram of a single-channel or
// difference picture with its entropy and instability.

#include <ostream>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/analysis/scatterogram.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::wholeWithin;

struct ScatterogramOptions {
    ShowOptions show;
    std::vector<int> at;  // X Y
};

// The kinds whose bytes are one value, not three: their neighbourhood is a histogram.
bool oneValuePicture(const std::string& kind) {
    return kind == "single" || kind == "hrv" || kind == "difference";
}

int scatterogram(const ScatterogramOptions& o, CommandRun& run) {
    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(o.show.dir));
    if (auto refused = makeShownPicture(v, host, o.show, run)) return *refused;
    const int x = o.at[0], y = o.at[1];
    if (x >= v.picture.width || y >= v.picture.height)
        return fail(run.err, "the point lies outside the picture");
    const auto s = analysis::scatterogramAt(v.g, v.shown.geometry, x, y, !oneValuePicture(o.show.kind));
    Json j{{"kind", s.composite ? "composite" : "histogram"}, {"x", x}, {"y", y}, {"n", s.n}};
    if (s.composite) {
        Json pixels = Json::array();
        for (const auto& p : s.pixels) pixels.push_back(Json::array({p[0], p[1], p[2]}));
        j["pixels"] = std::move(pixels);
    } else {
        j["histogram"] = s.histogram;
        j["entropy"] = s.entropy;
        j["instability"] = s.instability;
        j["text"] = s.text;
    }
    run.out << station::jsonLine(j) << '\n';
    return 0;
}

}  // namespace

void declareScatterogramCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<ScatterogramOptions>();
    o->show.command = "scatterogram";
    auto* c = app.add_subcommand(
        "scatterogram", "the click scatterogram or histogram around a point of the picture, as JSON");
    declareShowOptions(*c, o->show, kChannels | kWindow | kRendering | kOverlays);
    c->remove_option(c->get_option("--out"));
    c->add_option("--at", o->at, "the clicked picture position X Y")
        ->type_name("X Y")
        ->expected(2)
        ->required()
        ->check(wholeWithin(0, 4000, "a picture position"));
    c->footer(std::string(kShowFooter) + R"(

The neighbourhood is the picture's pixels within 10 of X Y (at most 21 x 21), clipped to the
picture, as the picture's bytes. A single-channel, HRV or difference picture gives the
histogram of its bytes with entropy E = -sum (n_b / (n + 1)) ln(n_b / (n + 1)) and instability
(E - 3) x 80 limited to 0..99; any other kind gives each pixel's red, green and blue bytes.)");
    runs(*c, run, o, &scatterogram);
}

}  // namespace tesmar::cli
