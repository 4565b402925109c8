/*
 * Draws the single and the two-satellite anaglyph into a Viewer. Both read the channel entry,
 * write the resolved channel back into it, load the scene's data with leedatos, and draw into the
 * viewer's raster g. Each failure shows a message and returns false before showsAnaglyph, so the
 * state of the previous picture stays. On success, showsAnaglyph records the new picture's
 * geometry, and the bitmap, title and status are made from it. The single anaglyph fills the work
 * plane fx from the file and splits it into planes; the two-satellite one passes a source Native
 * header, the window and the navigation to drawTwoSatelliteAnaglyph.
 */
#include "viewer/anaglyph_display.h"

#include "viewer/display/picture_fill.h"
#include "viewer/viewer.h"

namespace tesmar {

namespace {

// The raster now holds an anaglyph of the window: the picture's state says so, before the
// coasts are burnt in.
void showsAnaglyph(Viewer& v, const display::PictureGeometry& geometry, bool incomplete) {
    v.zoominchiv = false;
    v.rangeLabel.clear();
    v.legend.clear();
    v.shows_single = true;
    v.shown.hrvSingle = false;
    v.shown.geometry = geometry;
    v.shown.incomplete = incomplete;
    v.superoverl();
}

}  // namespace

bool showSingleAnaglyph(Viewer& v, SingleAnaglyphReport* report) {
    // Entry 9 is kept when the channel text is not a number; anaglyphChannel then maps the entry
    // to the channel used.
    int entry = 9;
    try {
        entry = std::stoi(v.controls.channel);
    } catch (const std::exception&) {
    }
    const int channel = missions::anaglyphChannel(entry);
    // Rewrites the entry to the channel actually drawn, so the title below shows that channel.
    v.controls.channel = std::to_string(channel);
    v.controls.inverted = false;
    v.controls.heightFocus = true;
    v.controls.contrastLevel = 0;
    v.ncha = channel;
    v.showChannelName();
    // When no file is loaded, or the loaded one has gone, abrefiche is asked to open one. Only a
    // name still empty afterwards stops the run.
    if (v.scene.fich.empty() || !std::filesystem::exists(v.scene.fich)) {
        v.abrefiche();
        if (v.scene.fich.empty()) return false;
    }
    if (!v.scene.channelPresent(channel)) {
        v.host.message("Channel " + std::to_string(channel) + " is not in this file: no anaglyph");
        return false;
    }
    if (!v.leedatos()) return false;
    if (v.window.empty()) {
        v.host.message("The chosen centre lies outside the stored image");
        return false;
    }
    const station::BusyScope busy(v.host);
    // The counts of the window in the work plane, their extremes followed.
    v.fx.clear();
    display::FillRequest request;
    request.channel = channel;
    request.target = display::FillTarget::WorkPlane;
    const auto filled = display::fillChannel(v.scene, v.window, request, v.g, v.fx);
    if (!filled.ok) {
        v.host.message(filled.error);
        return false;
    }
    const auto geometry = display::PictureGeometry::visIr(v.window);
    const auto planes =
        missions::anaglyphPlanes(v.fx, geometry.height, geometry.width, v.controls.adjustHeight, v.g);
    // The planes are not drawn when the counts do not vary over the window.
    if (!planes.drawn) {
        v.host.message("The counts of channel " + std::to_string(channel) +
                       " do not vary over the window: no anaglyph");
        return false;
    }
    showsAnaglyph(v, geometry, filled.incomplete);
    // The gap width is 8 divided by degra, with degra taken as at least 1. For example, degra 2
    // gives 4, and degra 0 or 1 gives 8.
    missions::closeRedGaps(v.g, geometry.height, geometry.width, 8 / std::max(v.window.degra, 1));
    // Runs again because closeRedGaps has changed the raster since showsAnaglyph's call.
    v.superoverl();
    v.picture = display::bitmapea(v.g, geometry);
    v.title = "Single anaglyph (channel " + v.controls.channel + ")";
    v.host.status(v.title);
    v.marks.clear();
    v.drawMapMarks();
    v.prodnr = 9;
    v.pictureMade = true;
    // The report is filled only on success.
    if (report) *report = SingleAnaglyphReport{channel, planes};
    return true;
}

bool showTwoSatelliteAnaglyph(Viewer& v, bool visible, TwoSatelliteReport* report) {
    TwoSatelliteReport local;
    // Without a caller's report the results go into a local one, so the code below always writes
    // to out.
    TwoSatelliteReport& out = report ? *report : local;
    // The run draws its own planes: no stretch of the viewer's may touch them, and the
    // setting is the user's again however the run ends.
    struct StretchOff {
        bool& flag;
        bool saved;
        explicit StretchOff(bool& f) : flag(f), saved(f) { flag = false; }
        ~StretchOff() { flag = saved; }
    } stretchOff(v.controls.automaticStretch);

    if (v.scene.fich.empty()) {
        v.host.message("Open a Native file first: the anaglyph pairs its slot with the ones before it");
        return false;
    }
    out.sources = missions::twoSatelliteSources(v.cdo(), v.scene.bsc);
    if (!out.sources.reason.empty()) {
        v.host.message(out.sources.reason);
        return false;
    }
    // Defaults to channel 2 for visible and 9 for infrared when the entry is not a number.
    int entry = visible ? 2 : 9;
    try {
        entry = std::stoi(v.controls.channel);
    } catch (const std::exception&) {
    }
    out.channel = missions::twoSatelliteRedChannel(visible, entry);
    // A result below 1 means twoSatelliteRedChannel rejected the entry; the message shows that
    // value.
    if (out.channel < 1) {
        v.host.message("Channel " + std::to_string(out.channel) + " is not a channel: no anaglyph");
        return false;
    }
    v.controls.channel = std::to_string(out.channel);
    v.ncha = out.channel;
    v.showChannelName();
    if (!v.leedatos()) return false;

    const auto source = readNativeHeader(out.sources.msgSource);
    if (!source) {
        v.host.message(source.error());
        return false;
    }
    // The source header's p95 must match the loaded scene's before its data is paired with the
    // scene.
    if (source->p95 != v.scene.p95) {
        v.host.message(out.sources.msgSource.string() + ": the file of 30 minutes before is of another satellite position");
        return false;
    }
    const station::BusyScope busy(v.host);
    missions::TwoSatelliteRequest request;
    request.visible = visible;
    request.channel = out.channel;
    request.source = *source;
    request.window = v.window;
    request.sol = v.scene.sol;
    request.eac = v.scene.eac;
    request.nav = v.navContext();
    request.meteosat7Dir = out.sources.meteosat7Dir;
    request.t15 = out.sources.t15;
    out.result = missions::drawTwoSatelliteAnaglyph(request, v.g);
    if (!out.result.drawn) {
        v.host.message(out.result.error);
        return false;
    }
    // Must run before the bitmap: bitmapea reads v.shown.geometry, which showsAnaglyph sets. No
    // incomplete flag is passed; prodnr is left unchanged.
    showsAnaglyph(v, display::PictureGeometry::visIr(v.window), false);
    v.picture = display::bitmapea(v.g, v.shown.geometry);
    v.title = (visible ? "Visible Channel Anaglyph " : "Infrared Anaglyph ") + v.controls.channel;
    v.host.status(v.title);
    v.marks.clear();
    v.pictureMade = true;
    return true;
}

}  // namespace tesmar
