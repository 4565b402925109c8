// `tesmar anaglyph`: the single anaglyph of an infrared channel, red and cyan for coloured
// glasses, as Display > "Anaglyph" draws it.

#include <ostream>

#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/anaglyph_display.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::oneOf;
using station::cli::wholeWithin;

struct AnaglyphOptions {
    ShowOptions show;
    std::string kind = "single";
    int channel = 9;
    int height = 1;
};

int anaglyph(const AnaglyphOptions& o, CommandRun& run) {
    ShowOptions show = o.show;
    show.kind = "single";
    show.picture.channel = std::to_string(missions::anaglyphChannel(o.channel));
    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(show.dir));
    if (auto refused = makeShownPicture(v, host, show, run)) return *refused;
    v.controls.channel = std::to_string(o.channel);
    v.controls.adjustHeight = o.height;
    SingleAnaglyphReport report;
    if (!showSingleAnaglyph(v, &report)) return host.refuse(run.err, show.file + ": no anaglyph was made");
    if (v.shown.incomplete)
        return fail(run.err, show.file + ": the file ends early: an incomplete picture is not saved");
    const Json j{{"kind", o.kind},
                 {"channel", report.channel},
                 {"fxmin", report.planes.fxmin},
                 {"fxmax", report.planes.fxmax},
                 {"threshold", report.planes.threshold}};
    return writeShownPicture(v, host, show, run, j);
}

}  // namespace

void declareAnaglyphCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<AnaglyphOptions>();
    o->show.command = "anaglyph";
    auto* c = app.add_subcommand("anaglyph", "the single anaglyph of an infrared channel (red and cyan glasses)");
    declareShowOptions(*c, o->show, kWindow | kOverlays);
    c->remove_option(c->get_option("--kind"));
    for (const char* unused : {"--ihs", "--slice"}) c->remove_option(c->get_option(unused));
    c->add_option("--kind", o->kind, "single (the two-satellite anaglyphs are the product cycle's)")
        ->check(oneOf({"single"}, "an anaglyph kind"));
    c->add_option("--channel", o->channel, "the channel, 4 to 11; any other becomes 9 (9)")
        ->check(wholeWithin(0, 12, "a channel"));
    c->add_option("--height", o->height, "adjust height, 0 to 5: where the two depth curves meet (1)")
        ->check(wholeWithin(0, 5, "an adjust-height position"));
    c->footer(
        R"(The count stands for height: every cell's depth D runs from 1 (the coldest count of the window) to
0 (the warmest); blue and green hold 255 D, and red the same byte 50 (1 - D) columns further west,
so that cold clouds float in front of the ground through red/cyan glasses. fxmin and fxmax are the
window's extreme counts, threshold where the steep curve for the coldest counts meets the gentle one
(fxmin + (fxmax - fxmin) x height / 5). A window whose counts do not vary is refused.)");
    runs(*c, run, o, &anaglyph);
}

}  // namespace tesmar::cli
