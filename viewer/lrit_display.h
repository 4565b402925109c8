#pragma once
// "Lrit" > "Display" on the desktop: the segment image drawn into the viewer's picture, with
// the read-out of its own family (image line and pixel, longitude and latitude).

#include <filesystem>
#include <string>

#include "viewer/display/readout.h"
#include "viewer/missions/lrit_picture.h"

namespace tesmar {

class Viewer;

// What the read-out of a segment picture needs; it holds while the picture is the one on screen
// (its title is the picture's).
struct LritShown {
    missions::LritFamily family;
    missions::LritWindow window;
    std::string title;
    std::filesystem::path segment;  // the segment file chosen
};

// Draws the image `segment` belongs to around the centre entries at the scope slider, with the
// contrast level and the coast option; `composite`: GOES's composite, or Himawari's of the
// colour entries. False, with a message and the previous picture kept, when refused.
bool showLrit(Viewer& viewer, const std::filesystem::path& segment, bool composite = false);

// The read-out at picture position (x, y).
display::ReadoutTexts lritReadout(const LritShown& shown, int x, int y);

}  // namespace tesmar
