// `tesmar glint` and `tesmar suntrack`: where the sun's reflection lies at a scene's time,
// marked on its picture, and the day's track of glint points on the tracker's map.

#include <fstream>
#include <ostream>

#include "common/command_line.h"
#include "common/durable_file.h"
#include "common/json_output.h"
#include "viewer/analysis/fast_random.h"
#include "viewer/analysis/sun_glint.h"
#include "viewer/analysis/sun_track_map.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/display/png_writer.h"
#include "viewer/scene/native_scene.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::wholeWithin;
using station::cli::within;

struct GlintOptions {
    ShowOptions show;
    CLI::Option* scope = nullptr;
    CLI::Option* size = nullptr;
};

// Reads the Native header first, so a file that cannot be read or a failed glint computation is
// reported before any viewer is built. sunGlint works only from header->bsc and header->p95, and
// the glint marks need the finished picture's overlay context, so they can only be drawn after
// makeShownPicture.
int glint(const GlintOptions& given, CommandRun& run) {
    auto header = readNativeHeader(given.show.file);
    if (!header) return fail(run.err, given.show.file + ": " + header.error());
    const auto g = analysis::sunGlint(header->bsc, header->p95);
    if (!g) return fail(run.err, given.show.file + ": " + g.error());

    // Without a centre the picture is the whole disk, where the glint always falls.
    ShowOptions o = given.show;
    // The defaults apply only when no centre was given. Scope and size are overridden only where
    // their option handles count zero uses, so a --scope or --size on the command line still wins
    // over 4 and 1280 x 1024.
    if (!o.picture.hasCentre()) {
        // The header's p95 becomes the centre longitude, latitude 0; suntrack feeds the same value
        // into nav.lonShift.
        o.picture.centre = {std::to_string(header->p95), "0"};
        if (given.scope->count() == 0) o.picture.scope = 4;
        if (given.size->count() == 0) o.picture.size = {1280, 1024};
    }
    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(o.dir));
    // makeShownPicture returns an exit code only when it refuses; that code is returned unchanged.
    if (auto refused = makeShownPicture(v, host, o, run)) return *refused;

    Json glintJson;
    // When no glint is possible, glintJson stays default-constructed, the same Json used below for
    // any absent line, column, x or y.
    if (g->possible) {
        // Each of glintGrid and glint may be empty, and each absent one gives empty JSON fields;
        // "drawn" reports glintInside.
        const auto drawn = analysis::glintMarks(*g, v.overlayContext());
        // Appending to v.marks lets writeShownPicture paint the glint marks together with the
        // viewer's own marks.
        v.marks.insert(v.marks.end(), drawn.marks.begin(), drawn.marks.end());
        glintJson = Json{{"lon", g->glint.lon},
                         {"lat", g->glint.lat},
                         {"line", drawn.glintGrid ? Json(drawn.glintGrid->line) : Json()},
                         {"column", drawn.glintGrid ? Json(drawn.glintGrid->column) : Json()},
                         {"x", drawn.glint ? Json(drawn.glint->x) : Json()},
                         {"y", drawn.glint ? Json(drawn.glint->y) : Json()},
                         {"drawn", drawn.glintInside}};
    } else {
        // Only the host hears that there is no glint; the JSON below still carries the sun figures
        // with possible false.
        host.message(std::string(analysis::kNoGlint));
    }
    // These fields are written whether or not a glint exists, so a caller can always read the
    // sub-solar point and the search's steps and sign change.
    Json extra{{"n", g->n},
               {"ju", g->ju},
               {"zzl", g->zzl},
               {"hs", g->hs},
               {"fis", g->fis},
               {"las", g->las},
               {"possible", g->possible},
               {"steps", g->steps},
               {"sign_change", g->signChange},
               {"subsolar", Json{{"lon", g->subsolar.lon}, {"lat", g->subsolar.lat}}},
               {"glint", glintJson}};
    return writeShownPicture(v, host, o, run, extra);
}

// --day is declared required, so its 350 never reaches suntrack from the command line. Precision
// -4.3 ends the search once the mismatch falls to 10^-4.3, and it and the seed show their defaults
// in the help.
struct SunTrackOptions {
    int day = 350;
    double precision = -4.3;
    std::uint64_t seed = 1;
    std::string file, dir, out;
};

// The steps run in a fixed order: the track is computed and caedentro.txt written, then the map is
// drawn only with --out, then one JSON line is printed. --file only supplies the longitude shift
// that places the points on a satellite's grid.
int suntrack(const SunTrackOptions& o, CommandRun& run) {
    // Value-initialized: without --file, lonShift keeps that value for every trackPlace and
    // sunTrackMarks call.
    nav::Context nav{};
    if (!o.file.empty()) {
        auto header = readNativeHeader(o.file);
        if (!header) return fail(run.err, o.file + ": " + header.error());
        nav.lonShift = header->p95;
    }
    const auto station = stationOf(o.dir);
    const auto track = analysis::sunTrack({o.day, o.precision}, o.seed);
    const auto text = analysis::caedentroText(track);
    // The lambda reports whether the whole text went into the stream. Replace overwrites any
    // earlier caedentro.txt, and the file is written before the map, so a map that fails still
    // leaves the track on disk.
    const auto written = station::writeFileAtomically(
        station / "caedentro.txt", [&](std::ostream& s) { return static_cast<bool>(s << text); },
        station::IfExists::Replace);
    if (!written) return fail(run.err, written.error());

    if (!o.out.empty()) {
        // The base map draws the coast polylines read from coast.txt in the same station
        // directory.
        auto map = analysis::sunTrackBaseMap(display::readCoastPolylines(station / "coast.txt"));
        // Both hooks are optional; without a painter the PNG holds only the base map and no track
        // marks.
        if (run.preparePainting) run.preparePainting();
        if (run.painter) run.painter(map, analysis::sunTrackMarks(track, nav));
        const auto png = display::writePng(map, o.out);
        if (!png) return fail(run.err, png.error());
    }
    Json points = Json::array();
    for (const auto& p : track.points) {
        // trackPlace may give nothing for a point; then its line, column, x and y are JSON nulls
        // while lon, lat, m and converged are still reported.
        const auto place = analysis::trackPlace(p, nav);
        points.push_back(Json{{"step", p.step},
                              {"lon", p.lon},
                              {"lat", p.lat},
                              {"m", p.m},
                              {"converged", p.converged},
                              {"line", place ? Json(place->grid.line) : Json()},
                              {"column", place ? Json(place->grid.column) : Json()},
                              {"x", place ? Json(place->map.x) : Json()},
                              {"y", place ? Json(place->map.y) : Json()}});
    }
    // "file" is always the caedentro.txt path, and "out" is null without --out.
    Json j{{"epsilon", track.epsilon},
           {"file", (station / "caedentro.txt").string()},
           {"out", o.out.empty() ? Json() : Json(o.out)},
           {"points", std::move(points)},
           {"missing", track.missing}};
    run.out << station::jsonLine(j) << '\n';
    return 0;
}

}  // namespace

// Each command's options live in a shared_ptr handed to runs, so they outlive this function and
// are filled by CLI parsing before the command runs.
void declareSunCommands(CLI::App& app, CommandRun& run) {
    {
        auto o = std::make_shared<GlintOptions>();
        o->show.command = "glint";
        auto* c = app.add_subcommand("glint", "the sub-solar and sun-glint points at the scene's time, marked on its picture");
        declareShowOptions(*c, o->show, kChannels | kWindow | kRendering | kOverlays | kZoom);
        // declareShowOptions makes --out and --centre required; glint relaxes both, because a
        // missing centre gets the whole-disk defaults above.
        c->get_option("--out")->required(false);
        c->get_option("--centre")->required(false);
        // These handles let glint test count() to tell an explicit --scope or --size from a
        // default; glint dereferences them, so they must be set here.
        o->scope = c->get_option("--scope");
        o->size = c->get_option("--size");
        c->footer(std::string(kShowFooter) + R"(
Without --centre the picture is the whole disk (centre under the satellite, scope 4, 1280 x 1024).
The sub-solar point is marked yellow and the glint cyan where they lie on the disk; glint.line and
glint.column are its grid position as tesmar value numbers them, x and y its picture pixel. Angles
are in radians (hs, fis, las, ju), the equation of time zzl in minutes. Without --out no picture is
written.)");
        runs(*c, run, o, &glint);
    }
    {
        auto o = std::make_shared<SunTrackOptions>();
        auto* c = app.add_subcommand("suntrack", "the sun-glint track of a day, a point each quarter of an hour");
        // Only whole days 1 to 366 pass.
        c->add_option("--day", o->day, "day of the year")->required()->check(wholeWithin(1, 366, "a day of the year"));
        // -12 to 0 keeps the mismatch threshold between 10^-12 and 1.
        c->add_option("--precision", o->precision, "P: the search ends when the mismatch falls to 10^P")
            ->capture_default_str()
            ->check(within(-12, 0, "a precision"));
        c->add_option("--seed", o->seed, "seed of the random steps of the search")->capture_default_str();
        c->add_option("--file", o->file, "a Native file whose satellite's grid numbers the points")->type_name("FILE.nat");
        stationDirOption(*c, o->dir, "the station directory of caedentro.txt and coast.txt (default: here)");
        c->add_option("--out", o->out, "the map (PNG) of the track over the disk")->type_name("MAP.png");
        c->footer(R"(Writes STATION/caedentro.txt ("step lon lat" per point). Each point is where the search of its
quarter of an hour ended in view of the satellite; converged tells whether its mismatch m fell to
epsilon. Steps whose search left the visible disk are listed in missing. line and column are the
point's grid position as tesmar value numbers them, x and y its pixel on the 462 x 462 map.)");
        runs(*c, run, o, &suntrack);
    }
}

}  // namespace tesmar::cli
