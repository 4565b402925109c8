// `tesmar import`: a picture file brought back into the display raster and written as PNG
// (optionally through the fine contrast), the RGB creator from three pictures, and the group
// processing of a station's images/ folder into images_p/.

#include <ostream>

#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/cli/command_table.h"
#include "viewer/compose/graphic_import.h"
#include "viewer/compose/import_group.h"
#include "viewer/display/picture_reading.h"
#include "viewer/display/png_writer.h"
#include "viewer/scene/data_window.h"
#include "viewer/scene/native_scene.h"

namespace tesmar::cli {

namespace {

namespace fs = std::filesystem;
using station::Json;
using station::cli::oneOf;
using station::cli::wholeWithin;
using station::cli::within;

// Runs the `import` subcommand in one of three modes: one picture, three pictures combined as red,
// green and blue planes, or a whole group of a station's images. The declaration function binds
// every option into one shared ImportOptions, and runs hands that struct to runImport. runImport
// first has misuse check the mode rules, then dispatches to importGroup, importRgb or importOne.
// The single and RGB paths read pictures, fill a heap Raster through the compose functions, render
// it plainly or through the fine contrast, write the PNG and print one JSON line. The group path
// can first load a Native header and build a Mercator frame, then runs the chosen work over the
// images/ sources and reports what was written and what failed.
struct ImportOptions {
    std::string picture;
    std::string dir;
    std::string out;
    bool enhance = false;
    std::vector<int> centres, spreads;
    std::vector<std::string> rgb;
    std::string group;
    std::string file;
    std::vector<double> centre;
    int scope = 0;  // 0: not given (scope 1)
    std::vector<double> mercator;
};

// Only a full triple replaces the FineContrast values, and each list is checked on its own. For
// example, --centres 10 20 30 given without --spreads sets the three sliders and leaves the
// spreads as FineContrast starts them. Any list whose size is not 3 changes nothing.
compose::FineContrast contrastOf(const ImportOptions& o) {
    compose::FineContrast c;
    for (std::size_t p = 0; p < 3; ++p) {
        if (o.centres.size() == 3) c.sliders[p] = o.centres[p];
        if (o.spreads.size() == 3) c.spreads[p] = o.spreads[p];
    }
    return c;
}

// A picture named without a folder is one of the station's images/ when --dir is given.
fs::path pictureFile(const ImportOptions& o, const std::string& name) {
    // With --dir /s, "a.jpg" becomes stationOf("/s")/images/a.jpg. "x/a.jpg", or any name given
    // without --dir, is used exactly as given.
    const fs::path p(name);
    if (!o.dir.empty() && !p.has_parent_path()) return stationOf(o.dir) / "images" / p;
    return p;
}

// The rule between the modes and their options that the parser cannot say.
std::string misuse(const ImportOptions& o) {
    // Each non-empty test adds 1, so the sum counts the modes given. PICTURE together with --rgb
    // gives 2 and is refused, and nothing at all gives 0. The later checks rely on exactly one
    // mode having passed this test.
    const int modes = !o.picture.empty() + !o.rgb.empty() + !o.group.empty();
    if (modes != 1) return "give one PICTURE, or --rgb RED GREEN BLUE, or --group KIND";
    const bool group = !o.group.empty();
    if (group && !o.out.empty())
        return "--group writes into images_p/ of the station: --out is not taken";
    if (!group && o.out.empty()) return "--out PICTURE.png is required";
    if (group && o.enhance) return "--group enhance already enhances: --enhance is not taken";
    // Centres and spreads are only read when enhancing, so without --enhance or --group enhance
    // they are refused instead of silently doing nothing.
    const bool enhancing = o.enhance || o.group == "enhance";
    if (!enhancing && (!o.centres.empty() || !o.spreads.empty()))
        return "--centres and --spreads set the enhancement: give --enhance or --group enhance";
    // scope is compared with 0 because 0 means the option was not given, and --scope itself only
    // accepts 1 to 5.
    const bool frame = !o.file.empty() || !o.centre.empty() || !o.mercator.empty() || o.scope != 0;
    // A mercator group needs the file, the centre and the corners; the scope may be left out and
    // falls back to 1.
    if (o.group == "mercator" && (o.file.empty() || o.centre.empty() || o.mercator.empty()))
        return "--group mercator needs --file FILE.nat, --centre LON LAT and --mercator W N E S";
    if (o.group != "mercator" && frame)
        return "--file, --centre, --scope and --mercator belong to --group mercator";
    return {};
}

// The raster is rendered through the fine contrast only with --enhance. Otherwise bitmapea_p1
// renders it unchanged.
display::Image24 rendered(const display::Raster& g, const compose::ImportGeometry& geo,
                          const ImportOptions& o) {
    return o.enhance ? compose::enhanceImported(g, geo, contrastOf(o))
                     : compose::bitmapea_p1(g, geo);
}

// Nothing reaches stdout unless the PNG was written: on a write error, fail reports to stderr and
// the JSON line is skipped.
int writeResult(const display::Image24& picture, const ImportOptions& o, CommandRun& run, Json j) {
    const auto png = display::writePng(picture, o.out);
    if (!png) return fail(run.err, png.error());
    run.out << station::jsonLine(j) << '\n';
    return 0;
}

// When readPicture fails, its error is passed through. importPicture fills the raster and returns
// the geometry of the part used, and an empty geometry means the picture was too small.
int importOne(const ImportOptions& o, CommandRun& run) {
    const auto read = display::readPicture(pictureFile(o, o.picture));
    if (!read) return fail(run.err, read.error());
    auto g = std::make_unique<display::Raster>();
    const auto geo = compose::importPicture(read->image, *g);
    if (geo.empty()) return fail(run.err, o.picture + " is too small to import");
    const auto picture = rendered(*g, geo, o);
    // The JSON records the written size next to the source's detected format and size, so any
    // cropping by the import can be seen.
    return writeResult(picture, o, run,
                       Json{{"out", o.out},
                            {"width", picture.width},
                            {"height", picture.height},
                            {"format", display::formatName(read->format)},
                            {"source_width", read->image.width},
                            {"source_height", read->image.height}});
}

// The three files are read in order, red, green, blue, and the first one that cannot be read stops
// the command. The sources array keeps that same order.
int importRgb(const ImportOptions& o, CommandRun& run) {
    std::array<display::ReadPicture, 3> read;
    Json sources = Json::array();
    for (std::size_t p = 0; p < 3; ++p) {
        auto r = display::readPicture(pictureFile(o, o.rgb[p]));
        if (!r) return fail(run.err, r.error());
        read[p] = std::move(*r);
        sources.push_back(Json{{"file", o.rgb[p]},
                               {"format", display::formatName(read[p].format)},
                               {"width", read[p].image.width},
                               {"height", read[p].image.height}});
    }
    auto g = std::make_unique<display::Raster>();
    // composeRgbPlanes can refuse the three pictures; its error is reported as it stands, and no
    // PNG is written.
    const auto geo =
        compose::composeRgbPlanes({&read[0].image, &read[1].image, &read[2].image}, *g);
    if (!geo) return fail(run.err, geo.error());
    const auto picture = rendered(*g, *geo, o);
    return writeResult(picture, o, run,
                       Json{{"out", o.out},
                            {"width", picture.width},
                            {"height", picture.height},
                            {"sources", sources}});
}

int importGroup(const ImportOptions& o, CommandRun& run) {
    const auto station = stationOf(o.dir);
    const bool mercator = o.group == "mercator";
    // The Native file first: a file that cannot be read refuses the whole group.
    std::optional<NativeScene> scene;
    compose::MercatorFrame frame;
    if (mercator) {
        auto loaded = readNativeHeader(o.file);
        if (!loaded) return fail(run.err, loaded.error());
        scene = std::move(*loaded);
        // frame.scene points into the local optional, which lives until runGroup returns at the
        // end of this function.
        frame.scene = &*scene;
        frame.nav = {scene->p95};
        WindowRequest request;
        request.fi = o.centre[0];
        request.la = o.centre[1];
        // --scope 1, or no --scope, gives slider 5; --scope 3 gives 3; --scope 5 gives 1.
        request.scopeSlider =
            6 - (o.scope == 0 ? 1 : o.scope);  // the slider runs the other way: 5 is every pixel
        frame.window = leedatos(*scene, frame.nav, request);
        if (frame.window.empty())
            return fail(run.err, "the window at that centre holds no stored pixel");
        // The corners are stored in a different order from how they are typed. --mercator W N E S
        // becomes {E, S, W, N}, so -10 60 30 40 is stored as {30, 40, -10, 60}.
        frame.request.corners = {o.mercator[2], o.mercator[3], o.mercator[0], o.mercator[1]};
    }
    // The mercator work takes only JPEG sources, while the enhance work takes the JPEGs and then
    // the BMPs. If the images/ folder cannot be listed, the command fails before any work is done.
    const auto sources =
        compose::groupSources(station / "images", mercator ? compose::GroupSources::JpegOnly
                                                           : compose::GroupSources::JpegThenBmp);
    if (!sources) return fail(run.err, sources.error());
    const auto work = mercator ? compose::mercatorWork(frame) : compose::enhanceWork(contrastOf(o));
    // Pictures that fail are collected in outcome.failed and do not stop the group. The command
    // returns 0 even when some of them failed; the failures appear only in the JSON.
    const auto outcome = compose::runGroup(*sources, station / "images_p", work);
    Json failed = Json::array();
    for (const auto& f : outcome.failed)
        failed.push_back(Json{{"file", f.file}, {"reason", f.reason}});
    run.out << station::jsonLine(Json{{"written", outcome.written}, {"failed", failed}}) << '\n';
    return 0;
}

// Once misuse has passed, exactly one of the three modes is set, so falling through to importOne
// means a PICTURE was given.
int runImport(const ImportOptions& o, CommandRun& run) {
    if (const auto why = misuse(o); !why.empty()) return usage(run.err, "import", why);
    if (!o.group.empty()) return importGroup(o, run);
    if (!o.rgb.empty()) return importRgb(o, run);
    return importOne(o, run);
}

}  // namespace

void declareImportCommands(CLI::App& app, CommandRun& run) {
    // The options are held by a shared_ptr because CLI11 writes into them while parsing, after
    // this function has returned.
    auto o = std::make_shared<ImportOptions>();
    auto* c = app.add_subcommand("import",
                                 "a JPEG, PNG or BMP picture into the display raster, three into "
                                 "one RGB picture, or a group");
    c->add_option("PICTURE", o->picture,
                  "the picture to import (JPEG, PNG or BMP, told by its contents)");
    stationDirOption(
        *c, o->dir,
        "the station directory: its images/ for --group and for a PICTURE named without a folder");
    c->add_option("--out", o->out, "the PNG picture to write")->type_name("PICTURE.png");
    c->add_flag("--enhance", o->enhance, "render through the fine contrast (--centres, --spreads)");
    // expected(3) takes exactly three values, which keeps contrastOf's size test true whenever
    // --centres is given.
    c->add_option("--centres", o->centres,
                  "the fine-contrast centre sliders, 1 to 51 (default 26 26 26)")
        ->type_name("R G B")
        ->expected(3)
        ->check(wholeWithin(1, 51, "a centre slider"));
    c->add_option("--spreads", o->spreads, "the fine-contrast spreads, 1 to 150 (default 30 30 30)")
        ->type_name("R G B")
        ->expected(3)
        ->check(wholeWithin(1, 150, "a spread"));
    c->add_option(
         "--rgb", o->rgb,
         "the RGB creator: red plane from the first, green from the second, blue from the third")
        ->type_name("RED GREEN BLUE")
        ->expected(3);
    c->add_option("--group", o->group,
                  "process every picture of STATION/images/ into STATION/images_p/")
        ->type_name("enhance|mercator")
        ->check(oneOf({"enhance", "mercator"}, "a group"));
    c->add_option("--file", o->file,
                  "--group mercator: the Native file whose window the pictures show")
        ->type_name("FILE.nat");
    c->add_option("--centre", o->centre, "--group mercator: the window's centre")
        ->type_name("LON LAT")
        ->expected(2)
        ->check(within(-180, 180, "a longitude").application_index(0))
        ->check(within(-90, 90, "a latitude").application_index(1));
    c->add_option("--scope", o->scope, "--group mercator: the window's scope, 1 (the default) to 5")
        ->type_name("N")
        ->check(wholeWithin(1, 5, "a scope"));
    auto* merc = c->add_option("--mercator", o->mercator,
                               "--group mercator: the corners WEST NORTH EAST SOUTH")
                     ->type_name("W N E S")
                     ->expected(4);
    // Positions 0 and 2, west and east, are checked as longitudes; positions 1 and 3, north and
    // south, as latitudes.
    for (std::size_t i : {0u, 2u})
        merc->check(within(-180, 180, "a longitude").application_index(i));
    for (std::size_t i : {1u, 3u}) merc->check(within(-90, 90, "a latitude").application_index(i));
    // Worked through the enhancement formula: a component of 200 with centre 26 and spread 30 maps
    // to (200 − 130) × 100 / 31, about 225, which stays within 0..255.
    c->footer(
        R"(The picture's last row and column are dropped and at most 920 x 740 pixels are used, as on
the desktop's display. --enhance maps each component v to (v - 5 x centre) x 100 / (spread + 1),
clipped to 0..255. --rgb takes the red of the first picture, the green of the second and the blue
of the third, over the size the three share. --group enhance enhances every JPEG (.jpg, .jpeg),
then every BMP (.bmp) of STATION/images/ in name order; --group mercator remaps every JPEG, taken
as the picture of FILE.nat's window at that centre and scope (920 x 740 display), into Mercator.
Each result is written as STATION/images_p/<name>.jpg (JPEG quality 98); a picture that cannot be
used is listed in "failed" with its reason and the others go on.)");
    runs(*c, run, o, &runImport);
}

}  // namespace tesmar::cli
