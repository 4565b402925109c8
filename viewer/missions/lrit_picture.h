#pragma once
// "Display" of a segment image: the family from the name, the window around the centre, the
// segments read into the raster, the family's stretch and orientation, and its title.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/display/picture_geometry.h"
#include "viewer/display/raster.h"
#include "viewer/missions/lrit_family.h"
#include "viewer/missions/lrit_mapping.h"

namespace tesmar::missions {

struct LritRequest {
    std::filesystem::path segment;          // any segment of the image
    std::optional<nav::GeoPoint> centre;    // default: the family's sub-satellite point
    int scope = 5;                          // 1 .. 5
    int contrast = 0;                       // contrast level -2 .. 4
    bool stretch = true;                    // off: the raster's bytes as they are
    int gsize = 920, gsizev = 740;
    // GOES: its composite of three channels; Himawari: the bands of the three colour
    // entries (0 .. 12). Refused for other families.
    bool composite = false;
    std::array<int, 3> rgb{0, 0, 0};
    // Coasts burnt in from the family's mask in the station directory (MSG LRIT: the Native
    // coast mask).
    bool coast = false;
    std::filesystem::path station = ".";
};

struct LritPicture {
    NamedSegment segment;
    LritWindow window;
    display::PictureGeometry geometry;
    std::vector<int> missingSegments;
    bool incomplete = false;
    bool inverted = false;  // the stretch turned bright and dark round (infrared)
    std::string title;
    int prodnr = 0;  // the picture kind
    std::string coast;      // the coast mask burnt in; empty when none was
    std::string coastNote;  // why the coast is missing, if it is
    display::Image24 picture;
};

// The picture geometry of a family's window: raster row y at picture row y, or turned round.
display::PictureGeometry lritGeometry(const LritFamily& family, const LritWindow& window);

// The whole "Display"; refused (naming the file) for a compressed, unknown, missing or
// headerless segment, and for a centre off the family's disk.
station::Result<LritPicture> lritDisplay(const LritRequest& request, display::Raster& g);

}  // namespace tesmar::missions
