/*
 * Turns the viewer's entries into a missions::LritRequest and asks missions::lritDisplay for the
 * picture. On success it moves the picture and its geometry into the Viewer and clears the
 * overlays left from the previous picture. lritReadout later maps a picture position back through
 * the same family and window to an image line and pixel, and to longitude and latitude when the
 * point lies on the disk.
 */
#include "viewer/lrit_display.h"

#include <cstdio>

#include "viewer/viewer.h"

namespace tesmar {

namespace {

// Two-decimal text for the read-out; for example, 3.14159 becomes "3.14".
std::string twoDecimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

}  // namespace

bool showLrit(Viewer& v, const std::filesystem::path& segment, bool composite) {
    missions::LritRequest request;
    request.segment = segment;
    // std::stod and std::stoi throw when the text has no leading number or the value is out of
    // range, and both cases land in the catch. No viewer state has changed at that point.
    try {
        request.centre = nav::GeoPoint{std::stod(v.controls.lon), std::stod(v.controls.lat)};
        if (composite)
            request.rgb = {std::stoi(v.controls.red), std::stoi(v.controls.green), std::stoi(v.controls.blue)};
    } catch (const std::exception&) {
        v.host.message(composite ? "The centre and colour entries must be numbers" : "The centre entries are not numbers");
        return false;
    }
    request.composite = composite;
    request.coast = v.controls.coastLines;
    request.station = v.cdo();
    request.scope = v.controls.scopeSlider;
    request.contrast = v.controls.contrastLevel;
    request.gsize = v.gsize;
    request.gsizev = v.gsizev;
    const station::BusyScope busy(v.host);
    auto p = missions::lritDisplay(request, v.g);
    // On failure the error text is shown and nothing in the viewer has been changed yet, so the
    // previous picture stays on screen.
    if (!p) {
        v.host.message(p.error());
        return false;
    }
    v.rangeLabel.clear();
    v.legend.clear();
    v.marks.clear();
    v.shows_single = true;
    v.zoominchiv = false;
    v.shown.hrvSingle = false;
    v.shown.geometry = p->geometry;
    v.shown.incomplete = p->incomplete;
    // Low-rate MSG pictures keep the kind of the picture before them.
    if (p->segment.family.id != missions::LritFamilyId::MsgLrit) v.prodnr = p->prodnr;
    v.picture = std::move(p->picture);
    v.title = p->title;
    v.lritShown = LritShown{p->segment.family, p->window, p->title, segment};
    v.pictureMade = true;
    std::string status = v.title;
    if (p->incomplete) status += " (segments missing: their lines are black)";
    if (!p->coastNote.empty()) status += " (" + p->coastNote + ")";
    v.host.status(status);
    return true;
}

display::ReadoutTexts lritReadout(const LritShown& shown, int x, int y) {
    display::ReadoutTexts t;
    const auto image = missions::pictureToImage(shown.family, shown.window, x, y);
    if (!image) return t;
    t.inside = true;
    // The line is shown counting from one (image->line + 1), and the column is shown as given.
    t.line = image->line + 1;
    t.column = image->pixel;
    t.lineText = "line: " + std::to_string(t.line);
    t.columnText = "column: " + std::to_string(t.column);
    if (const auto geo = missions::imageToGeo(shown.family, *image)) {
        t.onDisk = true;
        t.lon = geo->lon;
        t.lat = geo->lat;
        t.lonText = twoDecimals(geo->lon) + " °E";
        t.latText = twoDecimals(geo->lat) + " °N";
    }
    return t;
}

}  // namespace tesmar
