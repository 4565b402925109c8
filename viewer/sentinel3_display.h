#pragma once
// Polar > "Sentinel": the overview of the station's chosen Sentinel-3 product with the colour
// entries' bands, and, when Zoom in is pressed on it, the full-resolution view of the click.

#include <filesystem>
#include <optional>
#include <string>

#include "viewer/missions/sentinel3_picture.h"

namespace tesmar {

class Viewer;

// What Zoom in on an overview needs; it holds while the overview is the picture on screen.
struct Sentinel3Shown {
    missions::Sentinel3Request request;
    missions::Sentinel3Source source;
    std::string title;
};

// The overview of `viewer.sentinelProduct`. False, with a message and the previous picture
// kept, when the product or a band is refused.
bool showSentinel3(Viewer& viewer);

// The full view around picture position (x, y) of the overview on screen; false (with a
// message, the overview kept) outside the frame.
bool zoomSentinel3(Viewer& viewer, int x, int y);

}  // namespace tesmar
