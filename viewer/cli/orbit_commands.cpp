// `tesmar orbit`: the orbit view simulator. Writes a bitmap per scan of what a satellite on
// the described orbit sees, and each coast point's viewing weight from the reference station
// (love.txt, optionally drawn on a world map), and prints the scans and class limits as JSON.

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <random>

#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/analysis/orbit_files.h"
#include "viewer/analysis/orbit_map.h"
#include "viewer/analysis/orbit_pictures.h"
#include "viewer/cli/command_table.h"
#include "viewer/display/png_writer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::oneOf;
using station::cli::wholeWithin;
using station::cli::within;

// Simulates an orbit view from the options, writing one bitmap per scan, the coast points' weights
// and an optional world map, then printing everything as JSON. The options first become
// OrbitFields, a preset's values overwritten by the options given, and checkOrbitFields turns
// those into settings. runOrbitView then gets the coast points, a random source seeded from
// --seed, and a callback that writes each scan's bitmap and records its path. From the run's
// result, mapaMundi builds the love text and the class limits, which are written to love.txt and
// can also be drawn as a PNG. The JSON pairs each scan with the file written for it, and the coast
// reader's notes go to stderr last.
struct OrbitOptions {
    std::string dir, preset, map;
    // These are optionals so that only options actually given overwrite a preset's fields; an
    // absent option leaves the preset's value, or the OrbitFields start value, in place.
    std::optional<double> inclination, eccentricity, period, highNode, widen, solarLatitude,
        utcStart;
    std::optional<int> scans, refresh;
    bool vert2horiz = false, fixedSteps = false;
    // The same seed gives the same thinning of the drawn points on every run.
    std::uint64_t seed = 1;
};

// A number above 0 (a period, a scale): 0 itself would stop the run or hide the view.
CLI::Validator aboveZero(std::string what) {
    // from_chars must consume the whole text. "2h" is rejected for its trailing characters,
    // "1e400" fails as out of range, and "inf" is rejected as not finite. !(v > 0) rejects 0,
    // negatives and NaN, while "0.5" passes.
    return CLI::Validator(
        [what](std::string& text) -> std::string {
            double v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v) ||
                !(v > 0))
                return "'" + text + "' is not " + what + " above 0";
            return {};
        },
        "");
}

analysis::OrbitFields fieldsOf(const OrbitOptions& o) {
    analysis::OrbitFields f;
    // oneOf allows only "polar" or "geo", so at most one of these two preset calls applies.
    if (o.preset == "polar") analysis::applyPolarPreset(f);
    if (o.preset == "geo") analysis::applyGeoPreset(f);
    // Given options write over the preset, as typing into the window after pressing it.
    const auto put = [](auto& field, const auto& option) {
        if (option) field = *option;
    };
    put(f.inclination, o.inclination);
    put(f.eccentricity, o.eccentricity);
    put(f.period, o.period);
    put(f.scans, o.scans);
    put(f.highNode, o.highNode);
    put(f.widen, o.widen);
    put(f.refresh, o.refresh);
    put(f.solarLatitude, o.solarLatitude);
    put(f.utcStart, o.utcStart);
    // The flag can only switch vert2horiz on, so a preset that turns the view keeps it turned.
    // fixedSteps, by contrast, is always taken from the option.
    if (o.vert2horiz) f.vert2horiz = true;
    f.fixedSteps = o.fixedSteps;
    return f;
}

Json scanJson(const analysis::OrbitScan& s, const std::string& file) {
    Json glint;
    // glint stays JSON null when the scan has no glint.
    if (s.glint) glint = Json{{"lat", s.glint->lat}, {"lon", s.glint->lon}};
    return Json{{"k", s.k},
                {"v", s.v},
                {"r", s.r},
                {"zoom", s.zoom},
                {"sub_lat", s.subLat},
                {"sub_lon", s.subLon},
                {"vs", s.vs},
                {"visible", s.visible},
                {"drawn", s.drawn},
                {"glint", glint},
                {"bottom_title", s.bottomTitle},
                {"left_title", s.leftTitle},
                {"file", file}};
}

int orbit(const OrbitOptions& o, CommandRun& run) {
    const auto fields = fieldsOf(o);
    const auto settings = analysis::checkOrbitFields(fields);
    // When the fields do not pass the check, the run stops before the coast file or the scan
    // folder is touched.
    if (!settings) return fail(run.err, settings.error());
    const auto station = stationOf(o.dir);
    const auto coast = analysis::readOrbitCoast(station / analysis::kOrbitCoastFile);
    if (!coast) return fail(run.err, coast.error());
    const auto folder = analysis::orbitScanFolder(station);
    if (!folder) return fail(run.err, folder.error());

    // The painting hook, when set, is prepared before any scan is written, since the scan callback
    // passes run.painter to writeOrbitScan.
    if (run.preparePainting) run.preparePainting();
    std::mt19937_64 engine(o.seed);
    std::vector<std::string> files;
    // The random source is a lambda over the local engine, so the engine's state carries over from
    // call to call. The callback returns a write error as a failure to runOrbitView and records
    // each written path in files.
    const auto result = analysis::runOrbitView(
        *settings, coast->points, [&engine] { return engine(); },
        [&](const analysis::OrbitScan& scan) -> station::Result<bool> {
            const auto written = analysis::writeOrbitScan(*folder, scan, run.painter);
            if (!written) return station::Result<bool>::failure(written.error());
            files.push_back(written->string());
            return true;
        });
    if (!result) return fail(run.err, result.error());

    // fixedSteps reaches mapaMundi here, which is where it chooses between fixed limits and
    // classes for the map.
    const auto map = analysis::mapaMundi(*result, coast->points, fields.fixedSteps);
    // love.txt is written on every successful run, whether or not --map was given.
    const auto love = analysis::writeLoveText(station, map.loveText);
    if (!love) return fail(run.err, love.error());
    const auto title = analysis::orbitMapTitle(fields);
    if (!o.map.empty()) {
        auto picture = analysis::mapPicture(coast->points, map, title);
        // The painter, when set, gets the map image and its marks before the PNG is written.
        if (run.painter) run.painter(picture.image, picture.marks);
        const auto png = display::writePng(picture.image, o.map);
        if (!png) return fail(run.err, png.error());
    }

    Json scans = Json::array();
    // files[n] is read for each scan, which relies on the callback having recorded exactly one
    // file per entry of result->scans, in the same order.
    for (std::size_t n = 0; n < result->scans.size(); ++n)
        scans.push_back(scanJson(result->scans[n], files[n]));
    Json j{{"scans", std::move(scans)},
           {"pois", result->pois},
           {"lovema", result->lovema},
           {"lovemi", result->lovemi},
           {"limits", map.limits},
           {"love", love->string()},
           {"map", o.map.empty() ? Json() : Json(o.map)},
           {"map_title", title}};
    run.out << station::jsonLine(j) << '\n';
    // The coast notes are printed after the JSON and do not change the exit code.
    for (const auto& note : coast->notes) run.err << "tesmar: " << note << '\n';
    return 0;
}

}  // namespace

void declareOrbitCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<OrbitOptions>();
    auto* c = app.add_subcommand(
        "orbit", "the view from a satellite on an elliptical or circular orbit, scan by scan");
    stationDirOption(*c, o->dir,
                     "the station directory of coast_heo.txt, heo/ and love.txt (default: here)");
    c->add_option("--preset", o->preset,
                  "start from the fields of a polar or a geostationary orbit")
        ->check(oneOf({"polar", "geo"}, "a preset"));
    c->add_option("--inclination", o->inclination, "orbit inclination, degrees (75)")
        ->check(within(-360, 360, "an inclination"));
    c->add_option("--eccentricity", o->eccentricity,
                  "eccentricity in percent (55); above 99 taken as 99")
        ->check(within(0, 1e6, "an eccentricity"));
    // A period or a scale of 0 would stop the run or hide the view, so aboveZero accepts only
    // values strictly above 0.
    c->add_option("--period", o->period, "orbit period, hours (12)")->check(aboveZero("a period"));
    c->add_option("--scans", o->scans, "number of scans (8)")
        ->check(wholeWithin(1, 999, "a number of scans"));
    c->add_option("--high-node", o->highNode,
                  "orbit angle of the apogee from the northernmost point, degrees (30)")
        ->check(within(-3600, 3600, "an angle"));
    c->add_option("--widen", o->widen, "scale of the view (1)")->check(aboveZero("a scale"));
    c->add_option("--refresh", o->refresh, "whole minutes between scans (15)")
        ->check(wholeWithin(1, 100000, "a number of minutes"));
    c->add_option("--solar-lat", o->solarLatitude,
                  "latitude of the sub-solar point, degrees (14.5)")
        ->check(within(-90, 90, "a latitude"));
    c->add_option("--utc-start", o->utcStart, "UTC at the start, hours (10)")
        ->check(within(-1e6, 1e6, "a time"));
    c->add_flag("--vert2horiz", o->vert2horiz, "turn the view by 90 degrees");
    c->add_flag("--fixed-steps", o->fixedSteps,
                "colour the map by fixed limits instead of classes");
    // capture_default_str shows the seed's start value of 1 in the help.
    c->add_option("--seed", o->seed, "seed of the thinning of the drawn points")
        ->capture_default_str();
    c->add_option("--map", o->map, "the world map (PNG) of the viewing weights")
        ->type_name("MAP.png");
    c->footer(
        R"(Reads STATION/coast_heo.txt (tesmar kit makes it from coast.txt) and writes STATION/heo/NNN.bmp per
scan and STATION/love.txt (each coast point's viewing weight, then its line). The polar preset sets
inclination 98.7, eccentricity 0, period 1.683, high node -37.5, widen 6, refresh 3 and turns the
view; geo sets 3, 1, 24, 41.5, 1, 15 and does not; options given write over the preset. Per scan:
v the orbit angle (rad), r the distance (Earth radii), sub_lat and sub_lon the sub-satellite point
(degrees), vs above 1 while the station at 79.0 N, 17.6 E sees the satellite, visible and drawn the
coast points in view and on the chart, glint the sun glint drawn (or null). limits are the upper
limits of the map's seven colour classes. An orbit whose perigee reaches the Earth is refused.)");
    runs(*c, run, o, &orbit);
}

}  // namespace tesmar::cli
