/*
 * Holds what `show` and the commands that draw over its picture share. declareShowOptions
 * registers the file, output, kind and picture options on a subcommand. makeShownPicture opens the
 * Native file in a Viewer and builds the picture, followed by its zooms and slice.
 * writeShownPicture then takes the final picture from that same viewer, paints its marks, writes
 * the PNG and prints one JSON line. A null result from makeShownPicture means the caller carries
 * on to writeShownPicture; a value is the exit code to return.
 */
#include "viewer/cli/shown_picture.h"

#include <charconv>
#include <ostream>

#include "common/clock.h"
#include "common/command_line.h"
#include "viewer/display/png_writer.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

using station::Json;
using station::cli::oneOf;
using station::cli::within;

namespace {

// Returns the seven built-in kinds followed by each standard recipe's key. This list is the whole
// of what --kind accepts, which is why build can dereference findRecipe for anything left over.
std::vector<std::string> kinds() {
    std::vector<std::string> k = {"single",  "hrv",        "composite",  "difference",
                                  "complex", "hrv-colour", "multi-index"};
    for (const auto& r : compose::standardRecipes()) k.emplace_back(r.key);
    return k;
}

// Dispatches on the kind to the viewer call that draws it. "single" and "hrv" share geogracr and
// differ only in the channel set before the call.
bool build(Viewer& v, const ShowOptions& o) {
    const auto& kind = o.kind;
    if (kind == "single" || kind == "hrv") return v.geogracr();
    if (kind == "composite") return v.composite();
    if (kind == "difference") return v.two_channel_tt();
    // The && stops at a failed hr_colour. Without --rgb, the channels default to 12 12 9, as the
    // footer states.
    if (kind == "hrv-colour")
        return v.hr_colour() &&
               v.hr_colo({o.picture.hasRgb() ? o.picture.rgbTexts()
                                             : std::array<std::string, 3>{"12", "12", "9"}});
    if (kind == "multi-index") return v.superseis_panop();
    if (kind == "complex") {
        // The complex planes come from the channel boxes, with atoi turning a text that is not a
        // number into 0.
        for (std::size_t p = 0; p < 3; ++p) {
            const auto& box = p == 0 ? v.controls.red : p == 1 ? v.controls.green : v.controls.blue;
            v.complex.planes[p] = {std::atoi(box.c_str()), 0};
        }
        return v.compose();
    }
    // The only kinds left at this point are recipe keys, so findRecipe is assumed to find one.
    return v.runRecipe(*compose::findRecipe(kind));
}

}  // namespace

const char* const kShowFooter =
    R"(KIND is single (the default: channel K), hrv (channel 12), composite (one channel per colour,
--rgb), difference (R minus G of --rgb), complex (free mode of the complex composite, minuends
from --rgb), hrv-colour (HRV coloured with the channels of --rgb, default 12 12 9), or a
standard RGB: dust, night, convection, airmass, natural, or multi-index (warm cells' index of channels
1 and 2 in green, 250 to 280 K in grey, colder cells' 3.9 um reflectance in red, with the sun of
the centre). --slice paints a single channel or a
difference between two values with the colour scale. Each --zoom X Y doubles the picture around
that picture position (full resolution only). --mercator remaps the picture between its
upper-west and lower-east corners into Mercator (--plate-carree: equal latitude steps), --polar
into a north polar stereographic grid around LON0 LAT0. Infrared channels are drawn inverted
(cold is white) unless --not-inverted. The picture is the window of --size around the centre at
that scope, clipped to the stored area: --centre 0 0 --scope 4 --size 1280 1024 shows the whole
disk.)";

// picture.declare must run before get_option, since --centre is one of the options the picture
// groups declare. Making it required here assumes that groups include the group that declares it.
void declareShowOptions(CLI::App& c, ShowOptions& o, unsigned groups) {
    c.add_option("FILE.nat", o.file, "a Native file")->required();
    c.add_option("--out", o.out, "the PNG picture to write")
        ->type_name("PICTURE.png")
        ->required();
    c.add_option("--kind", o.kind, "the kind of picture (below)")
        ->type_name("KIND")
        ->capture_default_str()
        ->check(oneOf(kinds(), "a kind of picture"));
    stationDirOption(c, o.dir,
                     "the station directory of the coast mask, towns and water (default: here)");
    c.add_flag("--ihs", o.ihs, "read the composite's planes as intensity, hue and saturation");
    // Exactly two values are taken, each within plus or minus a million. makeShownPicture slices
    // only when both are present.
    c.add_option("--slice", o.slice, "colour the values between LOW and HIGH (kelvin, percent)")
        ->type_name("LOW HIGH")
        ->expected(2)
        ->check(within(-1e6, 1e6, "a value"));
    o.picture.declare(c, groups);
    c.get_option("--centre")->required();
}

// Sets --centre to the point only when the user gave none, so an explicit --centre wins.
void centreOnPoint(ShowOptions& o, double lon, double lat) {
    if (o.picture.hasCentre()) return;
    // The entries take texts; the shortest text that reads back as the same number.
    const auto text = [](double v) {
        char buf[32];
        // to_chars without a format gives the shortest round-trip text, so -3.5 becomes "-3.5". On
        // failure an empty text is stored.
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, ec == std::errc{} ? end : buf);
    };
    o.picture.centre = {text(lon), text(lat)};
}

// The order matters: the kind is checked, the file opened, then window, channel, channel names,
// rendering, build, zooms and slice. Each step acts on what the earlier steps set in the viewer.
std::optional<int> makeShownPicture(Viewer& v, CommandHost& host, const ShowOptions& o, CommandRun& run) {
    // Checked before the file is opened, so a usage error costs no reading.
    if (o.kind == "single" && !o.picture.hasChannel())
        return usage(run.err, o.command, "a single-channel picture needs --channel K");
    v.oncre();
    v.unattended = true;
    if (!v.abrefiche_secre(o.file)) return host.refuse(run.err, "cannot read " + o.file);
    o.picture.applyWindow(v);
    // hrv always draws channel 12. Otherwise the given --channel is used, or "1" for kinds that do
    // not need one, such as composite.
    v.controls.channel = o.kind == "hrv" ? "12" : o.picture.hasChannel() ? o.picture.channel : "1";
    v.nomcan();
    o.picture.applyRendering(v);
    v.controls.ihs = o.ihs;
    if (!build(v, o)) return host.refuse(run.err, "no picture was made");
    std::string why;
    // Zooms apply to the built picture, and the slice comes after them, so it colours the zoomed
    // view.
    if (!o.picture.applyZooms(v, why)) return host.refuse(run.err, why);
    if (o.slice.size() == 2) {
        compose::ColourSliceSettings settings;
        settings.lower = o.slice[0];
        settings.upper = o.slice[1];
        if (!v.colourslice(settings)) return host.refuse(run.err, "the picture could not be sliced");
    }
    // The viewer can mark a picture built from a truncated file as incomplete; such a picture is
    // refused rather than saved.
    if (v.shown.incomplete) return fail(run.err, "the file ends early: an incomplete picture is not saved");
    return std::nullopt;
}

// Writes the final picture and prints the JSON of `show`, followed by the members of extra.
int writeShownPicture(Viewer& v, CommandHost& host, const ShowOptions& o, CommandRun& run, const Json& extra) {
    std::string why;
    auto picture = o.picture.finalPicture(v, why);
    if (!picture) return host.refuse(run.err, why);
    // Commands whose picture is optional (the analysis tools) leave --out empty: the answer
    // still holds where the marks fall on the picture they would draw.
    if (!o.out.empty()) {
        // The painter draws only on a picture that will be written. Without --out, the marks are
        // still counted in the JSON.
        if (run.painter) run.painter(*picture, v.pictureMarks());
        const auto written = display::writePng(*picture, o.out);
        if (!written) return fail(run.err, written.error());
    }
    Json j;
    j["out"] = o.out.empty() ? Json() : Json(o.out);
    j["width"] = picture->width;
    j["height"] = picture->height;
    // line and column come from the viewer's window after the zooms were applied.
    j["line"] = v.window.linn;
    j["column"] = v.window.coln;
    j["marks"] = static_cast<int>(v.pictureMarks().size());
    j["title"] = v.title;
    j["prodnr"] = v.prodnr;
    if (!v.rangeLabel.empty()) j["range"] = v.rangeLabel;
    // extra is merged last, so a key it shares with the fields above replaces them.
    for (const auto& [key, value] : extra.items()) j[key] = value;
    run.out << station::jsonLine(j) << '\n';
    host.tellNotes(run.err);
    return 0;
}

}  // namespace tesmar::cli
