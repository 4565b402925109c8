#pragma once
// Where a point of the Earth lies in the image of a family, and back: the one mapping the
// window, the reader, the read-out, the coast masks, the two-satellite anaglyph and the
// synthetic writer all use, so that none of them can disagree with another.
//
// Image positions are the line index (0 = the first line of segment 1) and the pixel index
// (the byte or sample index within a line). Every family goes through the full-disk grid of a
// satellite at 0 degrees, moved by the family's own offsets, never by the loaded scene's
// sub-satellite longitude.

#include <optional>

#include "viewer/missions/lrit_family.h"
#include "viewer/scene/navigation.h"

namespace tesmar::missions {

struct ImagePoint {
    int line = 0;   // 0-based line of the image
    int pixel = 0;  // pixel index within the line
};

// The image position of a point; empty when the point is not on the family's disk.
std::optional<ImagePoint> geoToImage(const LritFamily& family, nav::GeoPoint p);

// The point an image position shows; empty off the disk.
std::optional<nav::GeoPoint> imageToGeo(const LritFamily& family, ImagePoint p);

// The display window over the image, as 1-based lines first..last-1 and pixels
// first..last-1 (the reader reads line u at index u - 1 and pixel i at index i), with the
// sampling step of the scope.
struct LritWindow {
    int filp = 0, lalp = 0, ficp = 0, lacp = 0;
    int degra = 1;
    ImagePoint centre;
    bool empty() const { return ficp >= lacp || filp >= lalp; }
    // Picture size: every sampled line and pixel of the window is a cell.
    int width() const { return empty() ? 0 : (lacp - ficp - 1) / degra + 1; }
    int height() const { return empty() ? 0 : (lalp - filp - 1) / degra + 1; }
};

// The window around a centre (degrees) at a scope (1 .. 5) for a picture of gsize x gsizev;
// empty when the centre is not on the family's disk.
std::optional<LritWindow> lritWindow(const LritFamily& family, nav::GeoPoint centre, int scope,
                                     int gsize = 920, int gsizev = 740);

// The picture pixel of an image position, and the image position of a picture pixel (the
// cell's sampled line and pixel); empty outside the picture.
std::optional<ImagePoint> pictureToImage(const LritFamily& family, const LritWindow& w, int x, int y);

}  // namespace tesmar::missions
