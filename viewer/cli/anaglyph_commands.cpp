// `tesmar anaglyph`: red and cyan pictures for coloured glasses. The single anaglyph of an
// infrared channel, as Display > "Anaglyph" draws it, and the two-satellite anaglyphs of the
// product cycle (MSG of 30 minutes before beside Meteosat-7 of 15 minutes before).

#include <algorithm>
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

// Holds the options of the anaglyph subcommand; show carries the picture options it shares with
// show.
struct AnaglyphOptions {
    ShowOptions show;
    std::string kind = "single";
    int channel = -1;  // not given: 2 for the visible anaglyph, 9 for the others
    // The adjust-height position, 0 to 5.
    int height = 1;
};

int twoSatelliteAnaglyph(const AnaglyphOptions& o, CommandRun& run) {
    const bool visible = o.kind == "visible";
    // When no channel is given, the visible pair defaults to 2 and the infrared pair to 9.
    const int channel = o.channel >= 0 ? o.channel : visible ? 2 : 9;
    ShowOptions show = o.show;
    show.kind = "single";
    // The scene's own picture first, so that a channel it lacks is told as for any picture.
    show.picture.channel = std::to_string(std::clamp(missions::twoSatelliteRedChannel(visible, channel), 1, 11));
    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(show.dir));
    if (auto refused = makeShownPicture(v, host, show, run)) return *refused;
    // The entered channel is set only after the picture is made, so the picture uses the mapped
    // channel while the controls hold the channel as entered.
    v.controls.channel = std::to_string(channel);
    TwoSatelliteReport report;
    // A refusal names the file and the kind requested.
    if (!showTwoSatelliteAnaglyph(v, visible, &report))
        return host.refuse(run.err, show.file + ": no " + o.kind + " anaglyph");
    const Json j{{"kind", o.kind},
                 {"channel", report.channel},
                 {"msg_source", report.sources.msgSource.string()},
                 {"meteosat7_dir", report.sources.meteosat7Dir.string()},
                 {"missing_segments", report.result.missingSegments},
                 {"complete", report.result.complete()}};
    return writeShownPicture(v, host, show, run, j);
}

int anaglyph(const AnaglyphOptions& o, CommandRun& run) {
    // Any kind other than "single" takes the two-satellite path. The --kind check allows only
    // single, visible and infrared.
    if (o.kind != "single") return twoSatelliteAnaglyph(o, run);
    ShowOptions show = o.show;
    show.kind = "single";
    const int channel = o.channel >= 0 ? o.channel : 9;
    // The picture is made for the channel anaglyphChannel maps the entry to.
    show.picture.channel = std::to_string(missions::anaglyphChannel(channel));
    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(show.dir));
    if (auto refused = makeShownPicture(v, host, show, run)) return *refused;
    v.controls.channel = std::to_string(channel);
    v.controls.adjustHeight = o.height;
    SingleAnaglyphReport report;
    if (!showSingleAnaglyph(v, &report)) return host.refuse(run.err, show.file + ": no anaglyph was made");
    // An anaglyph made from a file that ends early still fails, so no picture is written.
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

// The options live in a shared pointer, so the parser fills them and the command reads them after
// this function returns.
void declareAnaglyphCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<AnaglyphOptions>();
    o->show.command = "anaglyph";
    auto* c = app.add_subcommand("anaglyph", "red and cyan pictures for coloured glasses: one channel's, or two satellites'");
    declareShowOptions(*c, o->show, kWindow | kOverlays);
    // The shared --kind of the show options is dropped to make room for this command's own --kind,
    // and --ihs and --slice are removed.
    c->remove_option(c->get_option("--kind"));
    for (const char* unused : {"--ihs", "--slice"}) c->remove_option(c->get_option(unused));
    c->add_option("--kind", o->kind, "single, visible or infrared (single)")
        ->check(oneOf({"single", "visible", "infrared"}, "an anaglyph kind"));
    c->add_option("--channel", o->channel,
                  "single: 4 to 11, any other becomes 9 (9); visible: 1 to 3, 12 becomes 2 (2); infrared: 1 to 11, "
                  "12 becomes 9 (9)")
        ->check(wholeWithin(0, 12, "a channel"));
    c->add_option("--height", o->height, "adjust height, 0 to 5: where the two depth curves meet (1)")
        ->check(wholeWithin(0, 5, "an adjust-height position"));
    c->footer(
        R"(The count stands for height: every cell's depth D runs from 1 (the coldest count of the window) to
0 (the warmest); blue and green hold 255 D, and red the same byte 50 (1 - D) columns further west,
so that cold clouds float in front of the ground through red/cyan glasses. fxmin and fxmax are the
window's extreme counts, threshold where the steep curve for the coldest counts meets the gentle one
(fxmin + (fxmax - fxmin) x height / 5). A window whose counts do not vary is refused.

--kind visible and --kind infrared pair two satellites' real parallax over the window of FILE.nat,
whose slot must end in minute 15 or 45: red is MSG from nats/<30 minutes before>.nat of the
station (--dir), green Meteosat-7 from its segments in <15 minutes before>_5/; blue is channel + 8
(visible) or 150 (infrared). The visible pair is stretched, red and green each over its extremes.
A missing visible segment is refused; missing infrared segments read as zeros and are listed in
missing_segments, with complete false.)");
    // runs ties the parsed options to anaglyph() for when the subcommand is chosen.
    runs(*c, run, o, &anaglyph);
}

}  // namespace tesmar::cli
