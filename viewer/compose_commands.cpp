// The Merge commands: pictures of several channels built by the composition library, then
// coasts, rendering and marks as for every picture.

#include <cstdlib>

#include "viewer/compose/multi_index.h"
#include "viewer/viewer.h"

namespace tesmar {

namespace {

// What every multi-channel command does before building: a file, a VIS/IR data window.
bool prepare(Viewer& v) {
    // When no file is named or the named file is gone, abrefiche is asked for one. The test is
    // made again after that call, and nothing is built while the name is still empty or missing.
    if (v.scene.fich.empty() || !std::filesystem::exists(v.scene.fich)) {
        v.abrefiche();
        if (v.scene.fich.empty() || !std::filesystem::exists(v.scene.fich)) return false;
    }
    // Composites are drawn on the VIS/IR grid: an HRV channel entry goes back to 1.
    if (v.ncha > 11) {
        // nomcan runs after both the number and the entry are set to 1, so it sees the VIS/IR
        // channel.
        v.ncha = 1;
        v.controls.channel = std::string("1");  // moved in: GCC 12 misreads a literal assignment
        v.nomcan();
    }
    // Any zoom is dropped before the data are read, so the build starts from the unzoomed window.
    // The result of leedatos decides whether the command goes on.
    v.zoom_c = 0;
    v.zoom.clear();
    return v.leedatos();
}

// Stretch uses the automatic contrast stretch only while that control is on and is drawn plain
// otherwise. Equalize always equalizes and skips the IHS conversion. Plain always draws the raster
// as it is.
enum class Render { Stretch, Plain, Equalize };

// After a successful build: the picture's state, coasts, rendering and marks.
bool finish(Viewer& v, const compose::BuildResult& r, Render render) {
    // A failed build shows its error and leaves the picture, title and marks as they were.
    if (!r.ok) {
        v.host.message(r.error);
        return false;
    }
    v.shows_single = false;
    v.zoominchiv = false;
    v.shown.hrvSingle = false;
    // Composites are always laid on the VIS/IR geometry of the window, whatever was shown before.
    v.shown.geometry = display::PictureGeometry::visIr(v.window);
    v.shown.incomplete = r.incomplete;
    v.superoverl();
    // The IHS conversion covers the gsize x gsizev area before rendering. Its saturation scale
    // depends on whether the colour editor is open.
    if (v.controls.ihs && render != Render::Equalize)
        compose::ihs2rgb(v.g, {v.gsize, v.gsizev},
                         v.colourEditorOpen ? compose::SaturationScale::ColourEditor : compose::SaturationScale::Composite);
    v.legend.clear();
    if (render == Render::Equalize) {
        v.picture = display::bitmapea_x(v.g, v.shown.geometry, display::PictureKind::Composite, v.contrastControls());
    } else if (render == Render::Stretch && v.controls.automaticStretch) {
        v.picture = display::bitmapea_c(v.g, v.shown.geometry, display::PictureKind::Composite, v.contrastControls());
    } else {
        v.picture = display::bitmapea(v.g, v.shown.geometry);
    }
    v.title = r.title;
    // Only the status line gets the warning about a file that ends early; the stored title stays
    // plain.
    v.host.status(r.incomplete ? r.title + " (the file ends early: part of the picture is missing)" : r.title);
    v.marks = r.marks;
    v.drawMapMarks();
    v.prodnr = r.prodnr;
    v.pictureMade = true;
    return true;
}

// Scene, window and navigation context of the viewer, bundled as the input the composition library
// takes.
compose::Scene sceneOf(const Viewer& v) { return {v.scene, v.window, v.navContext()}; }

}  // namespace

// The done flag is cleared before geogracr, so true comes back only when geogracr succeeds and
// sets the flag itself during this call.
bool Viewer::hr_colour() {
    controls.channel = std::string("12");
    geogracr_hecho = false;
    nomcan();
    return geogracr() && geogracr_hecho;
}

// Neither prepare nor finish is used here: the library returns the finished picture and geometry,
// and the viewer takes them over with channel 12 and product number 4.
bool Viewer::hr_colo(const compose::HrvColourSettings& settings) {
    hrvColour = settings;
    compose::HrvColourOptions options;
    options.ihs = controls.ihs;
    options.scale = colourEditorOpen ? compose::SaturationScale::ColourEditor : compose::SaturationScale::Composite;
    options.area = {gsize, gsizev};
    options.contrast = contrastControls();
    const auto r = compose::hr_colo(scene, window, settings, options, g);
    if (!r.ok) {
        host.message(r.error);
        return false;
    }
    ncha = 12;
    picture = r.picture;
    legend.clear();
    shown.geometry = r.geometry;
    shown.hrvSingle = true;
    shown.incomplete = r.incomplete;
    shows_single = false;
    marks.clear();
    drawMapMarks();
    title = r.title;
    host.status(r.incomplete ? r.title + " (the file ends early: part of the picture is missing)" : r.title);
    prodnr = 4;
    pictureMade = true;
    return true;
}

// Whether the red, green or blue entry names a channel the scene lacks. Empty, "-" and "1" are
// never reported. Text that is not wholly an integer is reset to "2" and not reported. The sign is
// ignored, so "-5" checks channel 5, and numbers outside 1..12 are not reported.
bool Viewer::nc_c(int plane) {
    std::string& box = plane == 0 ? controls.red : plane == 1 ? controls.green : controls.blue;
    if (box.empty() || box == "-" || box == "1") return false;
    char* end = nullptr;
    const long v = std::strtol(box.c_str(), &end, 10);
    if (end == box.c_str() || *end != '\0') {
        box = std::string("2");
        return false;
    }
    const long channel = std::labs(v);
    return channel >= 1 && channel <= 12 && !scene.channelPresent(static_cast<int>(channel));
}

bool Viewer::composite() {
    // focus_change runs before prepare, so with height focus on, signed colour entries are already
    // positive when composite reads them.
    controls.compositionPanel = true;
    focus_change();
    if (!prepare(*this)) return false;
    const auto r = compose::composite(sceneOf(*this), {controls.red, controls.green, controls.blue},
                                      controls.heightFocus, ncha, contrastControls(), g, fx);
    return finish(*this, r, Render::Stretch);
}

bool Viewer::two_channel_tt() {
    controls.inverted = false;
    if (!prepare(*this)) return false;
    const auto r = compose::two_channel_tt(sceneOf(*this), controls.red, controls.green, g);
    // mindf, maxdf and the range label are taken from the result only after finish has accepted
    // the build.
    if (!finish(*this, r, Render::Equalize)) return false;
    mindf = r.mindf;
    maxdf = r.maxdf;
    rangeLabel = r.rangeLabel;
    return true;
}

bool Viewer::compose() {
    controls.inverted = false;
    rangeLabel.clear();
    if (!prepare(*this)) return false;
    // The work plane is cleared before each complex composition. Fixed ranges are drawn plain, and
    // other compositions are stretched with the contrast controls.
    fx.clear();
    if (complex.fixedRanges)
        return finish(*this, compose::superseis_f(sceneOf(*this), complex, controls.tails, g, fx), Render::Plain);
    return finish(*this, compose::superseis(sceneOf(*this), complex, contrastControls(), g, fx), Render::Stretch);
}

// A recipe always sets fixedRanges and turns IHS, tails and automatic stretch off, so compose then
// takes the superseis_f path with plain rendering.
bool Viewer::runRecipe(const compose::Recipe& recipe) {
    complex.noColourAbove = false;
    controls.ihs = false;
    controls.tails = false;
    controls.automaticStretch = false;
    complex.planes = recipe.planes;
    complex.fixedRanges = true;
    complex.name = std::string(recipe.name);
    return compose();
}

// The settings are the same as for a recipe, but the planes already in complex are kept and the
// name becomes Complex.
bool Viewer::night() {
    complex.noColourAbove = false;
    controls.ihs = false;
    controls.tails = false;
    controls.automaticStretch = false;
    complex.name = std::string("Complex");
    rangeLabel.clear();
    controls.inverted = false;
    if (!prepare(*this)) return false;
    fx.clear();
    return finish(*this, compose::superseis_f(sceneOf(*this), complex, controls.tails, g, fx), Render::Plain);
}

bool Viewer::superseis_panop() {
    controls.inverted = false;
    rangeLabel.clear();
    if (!prepare(*this)) return false;
    // One sun for the whole picture: that of the place typed as the centre. A scene time that
    // is not a time leaves no sunlight, and the cold class without reflectance.
    double mu0 = 0;
    // geome gives a sun position only for a valid scene time; cosol at the window's fi and la then
    // gives mu0.
    if (const auto sun = calib::geome(scene.bsc)) mu0 = calib::cosol(*sun, window.fi, window.la).mu0;
    return finish(*this, compose::superseis_panop(sceneOf(*this), complex.name, mu0, g), Render::Plain);
}

bool Viewer::superseis_fbb(const compose::DecloudFilters& filters, bool first, int& cellsWritten) {
    controls.inverted = false;
    rangeLabel.clear();
    // The series clears the work plane itself: this step carries it from the last file.
    if (!prepare(*this)) return false;
    // Unlike compose, fx is not cleared here, so the library sees the work plane left by the
    // previous step. cellsWritten is copied even when finish then reports a failed build.
    const auto r = compose::superseis_fbb(sceneOf(*this), complex, filters, first, controls.tails, g, fx);
    cellsWritten = r.cellsWritten;
    return finish(*this, r, Render::Plain);
}

}  // namespace tesmar
