// `tesmar avhrr`: the polar window's picture of an AVHRR pass (HRPT line files or EPS
// products), as "Polar" > "Display" draws it, with Metop's predicted position for EPS.

#include <ostream>

#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/cli/command_table.h"
#include "viewer/display/png_writer.h"
#include "viewer/missions/avhrr_picture.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::slotTime;
using station::cli::wholeWithin;

// rgb defaults to channels 3, 2, 1 for red, green and blue.
struct AvhrrOptions {
    std::vector<std::string> files;
    std::string dir, out, now;
    std::vector<int> rgb{3, 2, 1};
    int pan = 2, skip = 0, scope = 5, contrast = 0;
    bool descending = false, ascending = false, noStretch = false;
};

// Turns the predicted position into JSON, with the equator crossing as text and its age and
// staleness.
Json positionJson(const missions::SatellitePosition& s) {
    return Json{{"phase", s.at.phase},
                {"lon", s.at.lon},
                {"lat", s.at.lat},
                {"sun_zenith", s.at.sunZenith},
                {"sun_bearing", s.at.sunBearing},
                {"north", s.at.north},
                {"marker_line", s.markerLine},
                {"marker_column", s.markerColumn},
                {"ect", missions::timeText(s.equatorCrossing)},
                {"ect_age_days", s.equatorCrossingAgeDays},
                {"ect_stale", s.equatorCrossingStale}};
}

int avhrr(const AvhrrOptions& o, CommandRun& run) {
    missions::AvhrrRequest r;
    for (const auto& f : o.files) r.files.emplace_back(f);
    // Each of the three --rgb values is passed through avhrrChannel into its colour plane.
    for (std::size_t p = 0; p < 3; ++p) r.settings.channels[p] = missions::avhrrChannel(o.rgb[p]);
    r.settings.pan = o.pan;
    r.settings.skip = o.skip;
    r.settings.resolution = o.scope;
    // The two flags exclude each other. With neither, r.descending keeps the request's own
    // default.
    if (o.descending) r.descending = true;
    if (o.ascending) r.descending = false;
    r.contrast = o.contrast;
    r.stretch = !o.noStretch;
    r.station = stationOf(o.dir);
    // r.now is set only when --now reads as an image time; otherwise it stays unset.
    if (auto now = missions::imageTime(o.now)) {
        now->second = 0;  // the image times' 59 seconds are theirs, not the clock's
        r.now = now;
    }
    display::Raster g;
    auto p = missions::avhrrDisplay(r, g);
    if (!p) return fail(run.err, p.error());
    // The painter runs only when the picture is stretched and a painter is present, and before the
    // PNG is written.
    if (r.stretch && run.painter) run.painter(p->picture, p->northArrow);
    // A failure to write the PNG ends the command before any JSON is printed.
    const auto png = display::writePng(p->picture, o.out);
    if (!png) return fail(run.err, png.error());
    Json files = Json::array();
    // The files are listed as the pass holds them, which the help describes as time order.
    for (const auto& f : p->pass.files) files.push_back(f.path.string());
    Json j{{"out", o.out},
           {"width", p->picture.width},
           {"height", p->picture.height},
           {"kind", p->pass.kind == missions::AvhrrKind::Eps ? "eps" : "hrpt"},
           {"files", files},
           {"time", p->pass.nametime},
           {"rows", p->drawn.rows},
           {"label", p->label},
           {"descending", p->descending},
           {"incomplete", p->drawn.incomplete}};
    if (p->position) j["position"] = positionJson(*p->position);
    run.out << station::jsonLine(j) << '\n';
    // The warnings go to the error stream after the JSON, and the exit status stays 0.
    if (p->drawn.incomplete) run.err << "tesmar: a file ends within a line or could not be read whole\n";
    if (p->position) {
        if (!p->position->equatorCrossingWarning.empty())
            run.err << "tesmar: " << p->position->equatorCrossingWarning << '\n';
        if (p->position->imageTimeFallback)
            run.err << "tesmar: the image time is not a time: " << missions::timeText(missions::kFallbackImageTime)
                    << " is used\n";
    }
    return 0;
}

}  // namespace

void declareAvhrrCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<AvhrrOptions>();
    auto* c = app.add_subcommand("avhrr", "a pass of the AVHRR imager of polar orbiters (HRPT files or EPS products)");
    // A pass takes from 1 to 200 files.
    c->add_option("FILE", o->files, "the files of one pass, in any order")->required()->expected(1, 200);
    stationDirOption(*c, o->dir, "the station directory of heave.txt (default: here)");
    c->add_option("--rgb", o->rgb, "the channels of red, green and blue, 1 to 5; below 1 counts as 1 (3 2 1)")
        ->type_name("R G B")
        ->expected(3)
        ->check(wholeWithin(-99, 5, "an AVHRR channel"));
    c->add_option("--pan", o->pan, "Navigate W-E, 0 to 5: the swath from sample 1125 - 225 P (2)")
        ->check(wholeWithin(0, 5, "a pan position"));
    c->add_option("--skip", o->skip, "HRPT: files skipped; EPS: 540 records skipped per step (0)")
        ->check(wholeWithin(0, 1000, "a skip"));
    c->add_option("--scope", o->scope, "resolution 1 to 5: every (6 - R)th sample and line (5)")
        ->check(wholeWithin(1, 5, "a resolution"));
    auto* down = c->add_flag("--descending", o->descending, "draw as a descending pass (north at the first line)");
    // excludes(down) makes CLI11 reject --ascending together with --descending.
    c->add_flag("--ascending", o->ascending, "draw as an ascending pass (turned by 180 degrees)")->excludes(down);
    c->add_option("--contrast", o->contrast, "contrast level, -2 to 4 (0)")->check(wholeWithin(-2, 4, "a contrast level"));
    c->add_flag("--no-stretch", o->noStretch, "the 8-bit values as they are, without the north arrow");
    c->add_option("--now", o->now, "the time the reference crossing's age is counted to (default: the clock)")
        ->type_name("yyyymmddhhmm")
        ->check(slotTime());
    c->add_option("--out", o->out, "the picture (PNG)")->type_name("PICTURE.png")->required();
    c->footer(
        R"(The kind comes from the files: an EPS product is exactly 28797877 bytes (1080 records); anything
else is an HRPT file of 22180-byte lines (a partial last line is not read, and incomplete says so).
All files must be of one kind and named as received (AVHR_xxx_1B_Mnn_<start>Z... or
avhrr_yyyymmdd_hhmmss_...); they are put in time order. Of the lines falling on one picture row the
last stays. An EPS pass is drawn as the predicted orbit says (descending: as received; ascending:
turned so north is up) and its position block gives Metop's predicted sub-satellite point, the sun's
zenith and bearing there and north in the swath (degrees), the point on the MSG grid
(marker_line, marker_column; 0 when MSG does not see it), and the reference equator crossing of
STATION/heave.txt (written with 2007-12-08 18:15:00 when missing), its age and whether it is older
than 4 days.)");
    runs(*c, run, o, &avhrr);
}

}  // namespace tesmar::cli
