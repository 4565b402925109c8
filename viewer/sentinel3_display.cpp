/*
 * Shows a Sentinel-3 overview and zooms into it. Both paths end in shows, which moves the finished
 * picture onto the viewer and clears the range label, legend, marks and single-channel state.
 * showSentinel3 records the request, source and title in sentinelShown. zoomSentinel3 accepts a
 * click only while the on-screen title still equals that recorded title, so making any other
 * picture meanwhile turns zooming off.
 */
#include "viewer/sentinel3_display.h"

#include "viewer/viewer.h"

namespace tesmar {

namespace {

// The picture made becomes the one on screen.
void shows(Viewer& v, missions::Sentinel3Picture& p) {
    v.rangeLabel.clear();
    v.legend.clear();
    v.marks.clear();
    v.shows_single = false;  // a composite of three bands: stretched as one when zoomed
    v.zoominchiv = false;
    v.shown.hrvSingle = false;
    v.shown.geometry = p.geometry;
    v.shown.incomplete = false;
    v.prodnr = p.prodnr;
    // The picture is moved out of `p`, which callers do not use afterwards.
    v.picture = std::move(p.picture);
    v.title = p.title;
    v.pictureMade = true;
    v.host.status(v.title);
}

}  // namespace

bool showSentinel3(Viewer& v) {
    missions::Sentinel3Request request;
    request.product = v.sentinelProduct;
    try {
        // std::stoi throws on text without a leading number or out of int range, and both cases
        // land in the catch. Text such as "3x" still reads as band 3.
        request.rgb = {std::stoi(v.controls.red), std::stoi(v.controls.green), std::stoi(v.controls.blue)};
    } catch (const std::exception&) {
        v.host.message("The colour entries must be band numbers");
        return false;
    }
    request.coast = v.controls.coastLines;
    request.station = v.cdo();
    request.contrast = v.controls.contrastLevel;
    request.stretch = v.controls.automaticStretch;
    const station::BusyScope busy(v.host);
    auto p = missions::sentinel3Overview(request, v.g);
    if (!p) {
        v.host.message(p.error());
        return false;
    }
    // The title is stored before shows sets v.title from the same picture, so the title test in
    // zoomSentinel3 succeeds for this overview.
    v.sentinelShown = Sentinel3Shown{request, p->source, p->title};
    shows(v, *p);
    return true;
}

bool zoomSentinel3(Viewer& v, int x, int y) {
    if (!v.sentinelShown || v.sentinelShown->title != v.title) {
        v.host.message("There is no Sentinel overview on screen to zoom into");
        return false;
    }
    const station::BusyScope busy(v.host);
    // The zoom reuses the request and source recorded with the overview, not the current colour
    // entries.
    auto p = missions::sentinel3FullView(v.sentinelShown->request, &v.sentinelShown->source, x, y, v.g);
    if (!p) {
        v.host.message(p.error());
        return false;
    }
    shows(v, *p);
    return true;
}

}  // namespace tesmar
