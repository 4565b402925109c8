// The "Show image" command and what every picture command shares: rendering the raster,
// the coast lines, the marks drawn on the picture, the read-out and the display size.

#include <algorithm>

#include "viewer/display/fine_contrast.h"
#include "viewer/display/height_focus.h"
#include "viewer/display/stretch.h"
#include "viewer/display/overlay_files.h"
#include "viewer/display/picture_fill.h"
#include "viewer/display/shapefile.h"
#include "viewer/scene/channels.h"
#include "viewer/viewer.h"

namespace tesmar {

namespace fs = std::filesystem;

// Each step can stop the command before the picture changes: the channel entry, the file (opening
// one when it is missing), the calibration, the data and the window. Only after the fill succeeds
// are the shown state, coasts, rendering, title and marks replaced.
bool Viewer::geogracr() {
    const auto channel = usableChannel();
    if (!channel) return false;
    if (scene.fich.empty() || !fs::exists(scene.fich)) {
        abrefiche();
        if (scene.fich.empty() || !fs::exists(scene.fich)) return false;
    }
    ncha = *channel;
    wavef();
    if (!lee()) {
        host.message("The calibration of channel " + std::to_string(ncha) + " cannot be read from " +
                     scene.fich.filename().string());
        return false;
    }
    station::BusyScope busy(host);
    if (!leedatos()) return false;
    if (window.empty()) {
        host.status("The chosen centre lies outside the stored image");
        return false;
    }

    const bool hrv = ncha == channels::kHrv;
    display::FillRequest request;
    request.channel = ncha;
    request.target = controls.heightFocus ? display::FillTarget::WorkPlane : display::FillTarget::Grey;
    // The extremes are reset so fx holds only this fill's range, which the test before resalta
    // relies on.
    fx.resetExtremes();
    const auto filled = display::fillChannel(scene, window, request, g, fx);
    if (!filled.ok) {
        host.message(filled.error);
        return false;
    }
    zoominchiv = false;
    shows_single = true;
    maxg = filled.maxg;
    ming = filled.ming;
    shown.hrvSingle = hrv;
    shown.geometry = hrv ? display::PictureGeometry::hrvSingle(window) : display::PictureGeometry::visIr(window);
    // The incomplete flag is what the sequence maker checks before refusing to save a picture.
    shown.incomplete = filled.incomplete;
    shown.channel = ncha;
    shown.file = scene.fich;
    shown.values = display::SingleValues::File;

    // Height focus runs only when the fill produced a spread; equal extremes skip it.
    if (controls.heightFocus && fx.fxmax > fx.fxmin)
        display::resalta(g, fx, shown.geometry, ncha, contrastControls());
    superoverl();
    // prodnr must be 1 before rendering so renderPicture takes the single-channel branches instead
    // of a product's renderer.
    prodnr = 1;
    renderPicture();
    title = "Single Channel " + controls.channel;
    host.status(filled.incomplete ? title + " (the file ends early: part of the picture is missing)" : title);
    if (hrv) geogracr_hecho = true;
    // The old marks are dropped so only this picture's towns, fires and coasts are drawn.
    marks.clear();
    drawMapMarks();
    prodnr = 1;
    pictureMade = true;
    return true;
}

display::ContrastControls Viewer::contrastControls() const {
    display::ContrastControls c;
    c.contrastLevel = controls.contrastLevel;
    c.adjustHeight = controls.adjustHeight;
    c.gammaStrength = controls.gammaStrength;
    c.tails = controls.tails;
    c.inverted = controls.inverted;
    return c;
}

// prodnr chooses the renderer first; only prodnr values other than 3, 4, 5 and 7 fall through to
// the controls. For example, prodnr 1 on VIS/IR with automatic stretch off and inverted on renders
// through bitmapea_r, while prodnr 4 always renders as single HRV.
void Viewer::renderPicture() {
    const auto& geo = shown.geometry;
    // Without a geometry the previous picture and legend are left as they are.
    if (geo.empty()) return;
    legend.clear();
    const auto kind = shown.hrvSingle ? display::PictureKind::SingleHrv
                      : shows_single  ? display::PictureKind::SingleVisIr
                                      : display::PictureKind::Composite;
    // Each kind is rendered as its builder renders it.
    if (prodnr == 3) picture = display::bitmapea_x(g, geo, kind, contrastControls());
    else if (prodnr == 4) picture = display::bitmapea_c(g, geo, display::PictureKind::SingleHrv, contrastControls());
    else if (prodnr == 5) picture = display::bitmapea(g, geo);
    else if (prodnr == 7) picture = display::renderTables(g, geo, shown.look, true);
    else if (controls.automaticStretch) picture = display::bitmapea_c(g, geo, kind, contrastControls());
    else if (shows_single && controls.inverted && !shown.hrvSingle) picture = display::bitmapea_r(g, geo);
    else picture = display::bitmapea(g, geo);
}

display::DrawList Viewer::pictureMarks() const {
    // Marks come first and the legend entries follow them, in one list for stamping and painting.
    display::DrawList all = marks;
    all.insert(all.end(), legend.begin(), legend.end());
    return all;
}

void Viewer::superoverl() {
    if (!controls.coastLines) return;
    if (!fs::exists(coastBitmap)) {
        // Unattended runs must not open a dialog; the message is what the sequence maker records
        // as the picture's note.
        if (unattended) {
            // Nobody can choose a mask now: the picture is made without coasts, and says so.
            host.message("No coast lines: the coast mask " + coastBitmap.string() + " is missing");
            return;
        }
        host.message(mess(1));
        station::FileDialog dialog;
        dialog.title = mess(6);
        dialog.filters = {{"Bitmap file", "*.bmp *.BMP"}};
        dialog.directory = cdo();
        const auto chosen = host.openFile(dialog);
        // A cancelled dialog leaves coastBitmap unchanged and the picture without coasts this
        // time.
        if (!chosen) return;
        coastBitmap = *chosen;
    }
    const auto burnt = display::overl(overlayContext(), coastBitmap, cdo() / "coastline_hrv.pbm", g);
    if (!burnt) host.message(burnt.error());
    host.status("");
}

void Viewer::drawMapMarks() {
    if (shown.geometry.empty()) return;
    const auto ctx = overlayContext();
    auto append = [&](display::DrawList more) { marks.insert(marks.end(), more.begin(), more.end()); };
    // Both the town file and the fire file are drawn under the towns control, each only when its
    // file exists.
    if (controls.towns && fs::exists(townFile)) append(display::do_town(ctx, display::readTowns(townFile)));
    if (controls.towns && fs::exists(cdo() / "fire.txt"))
        append(display::do_town_fire(ctx, display::readFires(cdo() / "fire.txt")));
    if (controls.waterBounds && fs::exists(cdo() / "coast.txt"))
        append(display::overl2(ctx, display::readCoastPolylines(cdo() / "coast.txt"), scene.fich.string()));
}

display::ReadoutTexts Viewer::readtem(int x, int y) {
    // The click position is stored even when nothing is read out, for commands such as zooming
    // that use it later.
    clickposx = x;
    clickposy = y;
    // A segment picture of another satellite is read through its own family's mapping.
    if (lritShown && lritShown->title == title && pictureMade) return lritReadout(*lritShown, x, y);
    // Nothing can be read out with no file or before any picture (prodnr 0).
    if (scene.fich.empty() || prodnr == 0) return {};
    display::ReadoutInput in{scene, window, shown.geometry, navContext(), g};
    in.prodnr = prodnr;
    in.hrvSingle = shown.hrvSingle;
    in.heightFocus = controls.heightFocus;
    // A single-channel picture is read out in its own channel, whatever the entry says now,
    // and from its own file only.
    in.ncha = prodnr == 1 ? shown.channel : ncha;
    in.values = shown.values;
    // Values read from the file are dropped when another file has been opened since the
    // single-channel picture was made.
    if (in.values == display::SingleValues::File && shown.file != scene.fich) in.values = display::SingleValues::None;
    in.mindf = mindf;
    in.maxdf = maxdf;
    in.cursormeas = cursormeas;
    in.distanceOrigin = distanceOrigin;
    in.zoom = &zoom;
    // Only the table picture (prodnr 7) passes the remapped positions.
    if (prodnr == 7) in.taken = &remapped;
    return display::readtem(in, x, y);
}

void Viewer::change_coast() {
    station::FileDialog dialog;
    dialog.title = mess(6);
    dialog.filters = {{"Bitmap file", "*.bmp *.BMP"}};
    dialog.directory = cdo();
    if (const auto chosen = host.openFile(dialog)) coastBitmap = *chosen;
}

void Viewer::lee_shp() {
    const auto written = display::shapefileToCoast(cdo() / "shore.shp", cdo() / "coast.txt");
    if (!written) host.message(written.error());
    else host.status(std::to_string(*written) + " coast points written to coast.txt");
}

void Viewer::onresiz(int windowWidth, int windowHeight) {
    // Sizes are rounded down to even numbers and capped. A window 1000 high gives (1000 - 70) / 2
    // * 2 = 930; 1500 wide gives 1300, capped to 1280; small windows get 740 and 920.
    gsizev = windowHeight > 810 ? std::min(1024, (windowHeight - 70) / 2 * 2) : 740;
    gsize = windowWidth > 1120 ? std::min(1280, (windowWidth - 200) / 2 * 2) : 920;
}

}  // namespace tesmar
