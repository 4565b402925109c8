// `tesmar glass`: the magnifying glass at a point of the picture of `show`, its enlarged view
// written as PNG (and, stamped, as JPEG), and where it lies, as JSON.

#include <ostream>

#include "common/clock.h"
#include "common/command_line.h"
#include "viewer/analysis/glass.h"
#include "viewer/analysis/glass_save.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/display/picture_files.h"
#include "viewer/display/png_writer.h"
#include "viewer/scene/scene_time.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::wholeWithin;
using namespace tesmar::analysis;

// After parsing, at holds exactly two values, x then y, because the option is required and expects
// two.
struct GlassOptions {
    ShowOptions show;
    std::vector<int> at;
    GlassSettings settings;
    std::string save;
};

// Builds the picture of show, runs the glass at the point, and writes the enlarged view to --out.
// With --save it also stamps the view and saves it, and it prints the JSON last.
int glass(const GlassOptions& o, CommandRun& run) {
    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(o.show.dir));
    if (auto refused = makeShownPicture(v, host, o.show, run)) return *refused;
    // The option checks bound x and y by kMaxWidth and kMaxHeight, not by this picture's size.
    const int x = o.at[0], y = o.at[1];
    // The glass is given the viewer's picture state and whether the shown channel is enhanced on
    // the inverted scale.
    const GlassPicture picture{v.g, v.shown.geometry, v.window.degra,
                               glassInvertsScale(v.prodnr, v.shown.channel)};
    // Where the glass looks, as the read-out finds it under the point.
    std::optional<nav::GeoPoint> place;
    // place is set only when the read-out is both inside the picture and on the disk; otherwise
    // lon and lat are written as null.
    if (const auto t = v.readtem(x, y); t.inside && t.onDisk) place = nav::GeoPoint{t.lon, t.lat};
    const auto result = runGlass(picture, x, y, o.settings, place);
    if (!result) return fail(run.err, result.error());

    // The PNG is written first, so a failure here stops the command before any JPEG is saved.
    const auto png = display::writePng(result->view, o.show.out);
    if (!png) return fail(run.err, png.error());
    Json saved;
    if (!o.save.empty()) {
        // The painting hook is called, when present, before the stamp is drawn with run.painter.
        if (run.preparePainting) run.preparePainting();
        // The stamp is built from the viewer's label, the scene time and the title, with the place
        // when known.
        const auto stamp = glassStampText(
            display::stampText(v.label, formatSceneTime(v.scene.bsc), v.title), place);
        const auto file = saveGlassView(stampedGlassView(result->view, stamp, run.painter), o.save);
        if (!file) return fail(run.err, file.error());
        saved = file->string();
    }

    const auto& r = *result;
    Json j{{"out", o.show.out},
           {"x", r.x},
           {"y", r.y},
           {"i_st", r.area.firstRow},
           {"j_st", r.area.firstColumn},
           {"block", r.block},
           {"bigger", r.view.width / kGlassColumns},
           {"width", r.view.width},
           {"height", r.view.height},
           {"outline", Json{{"x1", r.outline.x1},
                            {"y1", r.outline.y1},
                            {"x2", r.outline.x2},
                            {"y2", r.outline.y2}}},
           {"lon", place ? Json(place->lon) : Json()},
           {"lat", place ? Json(place->lat) : Json()},
           {"inverted", picture.invertedScale},
           {"saved", saved}};
    run.out << station::jsonLine(j) << '\n';
    // Notes collected by the host go to the error stream after the JSON line has been printed.
    host.tellNotes(run.err);
    return 0;
}

}  // namespace

void declareGlassCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<GlassOptions>();
    o->show.command = "glass";
    auto* c = app.add_subcommand(
        "glass", "local contrast of the picture of show around a point, enlarged, as PNG and JSON");
    declareShowOptions(*c, o->show, kChannels | kWindow | kRendering | kOverlays | kZoom);
    // --out is reused as the glass view's file rather than the shown picture.
    c->get_option("--out")->type_name("VIEW.png")->description("the enlarged view to write (PNG)");
    // application_index applies each range check to its own value: the column for index 0 and the
    // row for index 1.
    c->add_option("--at", o->at, "the picture position of the glass")
        ->type_name("X Y")
        ->expected(2)
        ->required()
        ->check(wholeWithin(0, kMaxWidth - 1, "a picture column").application_index(0))
        ->check(wholeWithin(0, kMaxHeight - 1, "a picture row").application_index(1));
    c->add_option("--bigger", o->settings.bigger, "each cell shown as F x F pixels, 1 to 4")
        ->type_name("F")
        ->capture_default_str()
        ->check(wholeWithin(1, 4, "an enlargement"));
    c->add_option("--smoother", o->settings.smoother, "blocks of 2 S cells, S 3 to 5")
        ->type_name("S")
        ->capture_default_str()
        ->check(wholeWithin(3, 5, "a smoothing"));
    c->add_flag("--more-contrast", o->settings.moreContrast,
                "limit the block spreads to 4 instead of 20");
    c->add_option("--save", o->save,
                  "also stamp the view and save it as JPEG of quality 95 (.jpg added unless the "
                  "name ends in .jpg or .jpeg)")
        ->type_name("NAME");
    c->footer(std::string(kShowFooter) + R"(

The glass takes the 240 x 192 raster cells around picture position X Y (kept inside the
picture; a smaller picture starts them at raster row or column 0), normalises every cell by the
mean and spread of the blocks around it and writes the view enlarged F times, north up.
i_st and j_st are the raster row (from the south) and column (from the east) of the area's
first cell; outline holds the inclusive picture corners of the area. A single infrared channel
is enhanced on the inverted scale. lon and lat are null off the Earth's disk. Pictures of scope
above 1 are refused.)");
    runs(*c, run, o, &glass);
}

}  // namespace tesmar::cli
