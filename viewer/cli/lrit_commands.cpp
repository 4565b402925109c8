// `tesmar lrit`: the image of another geostationary satellite (or of MSG's low-rate service)
// that a decompressed segment file belongs to, drawn as the desktop's "Lrit" > "Display".

#include <ostream>

#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/cli/command_table.h"
#include "viewer/display/png_writer.h"
#include "viewer/missions/lrit_decompress.h"
#include "viewer/missions/lrit_picture.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::wholeWithin;
using station::cli::within;

// Draws an LRIT segment's image with `lrit` and decompresses a station's segments with
// `lrit-decompress`. Both subcommands are declared in declareLritCommands, each with its own
// shared options struct. lrit copies its options into an LritRequest, lets lritDisplay fill a
// Raster and return the picture, its window and its metadata, then writes the PNG and prints one
// JSON line. Warnings go to stderr after the JSON. lritDecompress tallies the station's segments
// and then any Himawari archives into one LritDecompression, and reports that tally.
struct LritOptions {
    std::string segment, out, dir;
    bool coast = false;
    std::vector<double> centre;
    std::vector<int> at;
    // The rgb vector starts with three entries, so lrit can read o.rgb[0..2] even when --rgb is
    // not given, and expected(3) keeps the count at three when it is.
    std::vector<int> rgb{0, 0, 0};
    bool composite = false;
    int scope = 5;
    int contrast = 0;
    bool noStretch = false;
};

// The result is null when --at is not a pair, when the picture position falls outside the image,
// or when that image position has no longitude and latitude.
Json atJson(const missions::LritPicture& p, const std::vector<int>& at) {
    if (at.size() != 2) return Json();
    const auto image = missions::pictureToImage(p.segment.family, p.window, at[0], at[1]);
    if (!image) return Json();
    const auto geo = missions::imageToGeo(p.segment.family, *image);
    if (!geo) return Json();
    // Lines are counted from 1, as the window's are.
    return Json{{"line", image->line + 1}, {"pixel", image->pixel}, {"lon", geo->lon}, {"lat", geo->lat}};
}

int lrit(const LritOptions& o, CommandRun& run) {
    missions::LritRequest request;
    request.segment = o.segment;
    // A centre is set only when both values were given; otherwise request.centre keeps whatever
    // LritRequest starts with.
    if (o.centre.size() == 2) request.centre = nav::GeoPoint{o.centre[0], o.centre[1]};
    request.scope = o.scope;
    request.contrast = o.contrast;
    // The flag is negative, so with no --no-stretch the samples are stretched.
    request.stretch = !o.noStretch;
    request.composite = o.composite;
    request.coast = o.coast;
    request.station = stationOf(o.dir);
    request.rgb = {o.rgb[0], o.rgb[1], o.rgb[2]};
    display::Raster g;
    const auto p = missions::lritDisplay(request, g);
    if (!p) return fail(run.err, p.error());
    const auto png = display::writePng(p->picture, o.out);
    if (!png) return fail(run.err, png.error());
    const auto& w = p->window;
    // first_line and last_line come from the window's filp and lalp, first_pixel and last_pixel
    // from ficp and lacp, and scope_step from degra.
    Json j{{"out", o.out},
           {"width", p->picture.width},
           {"height", p->picture.height},
           {"family", std::string(p->segment.family.key)},
           {"slot", p->segment.slot},
           {"title", p->title},
           {"prodnr", p->prodnr},
           {"first_line", w.filp},
           {"last_line", w.lalp},
           {"first_pixel", w.ficp},
           {"last_pixel", w.lacp},
           {"scope_step", w.degra},
           {"inverted", p->inverted},
           {"missing_segments", p->missingSegments},
           {"incomplete", p->incomplete},
           {"coast", p->coast.empty() ? Json() : Json(p->coast)}};
    // The "at" key appears only when --at was given, and its value can still be null if atJson
    // could not place the position.
    if (o.at.size() == 2) j["at"] = atJson(*p, o.at);
    run.out << station::jsonLine(j) << '\n';
    // An incomplete image still exits 0 after the PNG and the JSON; only this stderr line flags
    // it.
    if (p->incomplete) run.err << "tesmar: segments missing or short (their lines are black)\n";
    if (!p->coastNote.empty()) run.err << "tesmar: " << p->coastNote << '\n';
    return 0;
}

struct DecompressOptions {
    std::string dir, bz2;
};

// Without a station directory the command fails before anything is decompressed. is_directory is
// given an error_code, so a path it cannot examine counts as not a directory and does not throw.
int lritDecompress(const DecompressOptions& o, CommandRun& run) {
    const auto station = stationOf(o.dir);
    std::error_code ec;
    if (!std::filesystem::is_directory(station, ec))
        return fail(run.err, station.string() + ": not a station directory");
    missions::LritDecompression done;
    // Segments are decompressed first and the optional archives second, and both add to the same
    // done tally.
    missions::decompressLritSegments(station, done);
    if (!o.bz2.empty()) missions::decompressHimawariArchives(o.bz2, done);
    Json failed = Json::array();
    for (const auto& f : done.failed) failed.push_back(Json{{"file", f.file}, {"reason", f.reason}});
    Json j{{"decompressed", done.decompressed}, {"kept", done.kept}, {"failed", failed}};
    run.out << station::jsonLine(j) << '\n';
    // The JSON is always printed first. Any failure then adds a stderr summary naming only the
    // first failed file, and the exit code is 1.
    if (done.failed.empty()) return 0;
    run.err << "tesmar: " << done.failed.size() << " file(s) not decompressed, the first: "
            << done.failed.front().file << ": " << done.failed.front().reason << '\n';
    return 1;
}

}  // namespace

void declareLritCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<LritOptions>();
    auto* c = app.add_subcommand(
        "lrit", "the image of a decompressed segment of GOES, Meteosat-7, MTSAT, Himawari or MSG LRIT");
    // SEGMENT and --out are both required, so CLI11 refuses the command before lrit runs if either
    // is missing.
    c->add_option("SEGMENT", o->segment, "any decompressed segment file of the image")->required();
    c->add_option("--centre", o->centre, "the picture's centre (default: below the satellite)")
        ->type_name("LON LAT")
        ->expected(2)
        ->check(within(-180, 180, "a longitude").application_index(0))
        ->check(within(-90, 90, "a latitude").application_index(1));
    c->add_option("--scope", o->scope, "1 (every fifth line) to 5 (every line, the default)")
        ->type_name("N")
        ->check(wholeWithin(1, 5, "a scope"));
    c->add_option("--contrast", o->contrast, "contrast level, -2 to 4 (0)")
        ->check(wholeWithin(-2, 4, "a contrast level"));
    stationDirOption(*c, o->dir, "the station directory of the coast masks (default: here)");
    c->add_flag("--coast", o->coast, "burn in the coast mask of the family that tesmar kit writes");
    c->add_flag("--composite", o->composite,
                 "GOES: the composite of 10.7, 3.9 and 0.7 um; Himawari: the bands of --rgb");
    c->add_option("--rgb", o->rgb, "Himawari composite: the colour entries 0 to 12 of red, green, blue (0 0 0)")
        ->type_name("R G B")
        ->expected(3)
        ->check(wholeWithin(0, 12, "a colour entry"));
    c->add_flag("--no-stretch", o->noStretch, "the samples' bytes as they are, not stretched or inverted");
    // Each --at value is limited to 0..4000; a position inside that range can still fall outside
    // the picture, and then "at" is null.
    c->add_option("--at", o->at, "report the image line and pixel, longitude and latitude of a picture position")
        ->type_name("X Y")
        ->expected(2)
        ->check(wholeWithin(0, 4000, "a picture position"));
    c->add_option("--out", o->out, "the picture (PNG)")->type_name("PICTURE.png")->required();
    c->footer(
        R"(The family comes from the name: GOES, MET7 (visible "-00_" or infrared), IMG_DK01 (Himawari),
MTSAT, then "_-MSG" (MSG LRIT); a compressed segment ("-C_") is refused. The sibling segments are
found beside it; a missing or short one is listed in missing_segments and its lines are black.
first_line .. last_line - 1 and first_pixel .. last_pixel - 1 are the window in image lines
(counted from 1) and pixels; every scope_step-th of them is a picture pixel. With --no-stretch,
picture pixel (x, y) holds the sample of the line and pixel that --at x y reports. Himawari's colour
entries: 0 natural colours (B16, B15, VIS), 1 VIS, 2 B04, 3 B05, 4 IR4, 5 IR3, 6 B10, 7 B11, 8 B09,
9 B14, 10 IR2, 11 B16, 12 IR1; the bands are found beside SEGMENT by their names. The coast masks:
goes_coast.bmp, met7_countries.pbm, mtsat_coast.pbm, himawari_coast.pbm and, for MSG LRIT,
coastline_m11.bmp; coast is the mask burnt in, or null (the reason on stderr).)");
    runs(*c, run, o, &lrit);

    auto d = std::make_shared<DecompressOptions>();
    auto* dc = app.add_subcommand("lrit-decompress",
                                  "decompress the segment images in STATION/lrit, and Himawari archives");
    stationDirOption(*dc, d->dir, "the station directory of lrit/ and deco (default: here)");
    // --bz2 is optional; when it is empty, lritDecompress skips the archive step.
    dc->add_option("--bz2", d->bz2, "also decode every IMG_DK*.bz2 of this folder")->type_name("FOLDER");
    dc->footer(
        R"(Every compressed segment (name ending "-C_") of STATION/lrit goes to STATION/deco, one at a time,
and must come back as the "-__" file of its family's size; a segment already decompressed is kept
and listed in kept. A real station links STATION/deco to its xRIT decompressor. Himawari segments
come as bzip2 archives instead and are decoded here. Exit 1 when any file failed: the JSON still
lists what was done.)");
    runs(*dc, run, d, &lritDecompress);
}

}  // namespace tesmar::cli
