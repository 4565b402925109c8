#pragma once
// Display > "Anaglyph": the single anaglyph of the channel entry over the window of the
// centre entries, with the coasts and towns the options ask for.

#include "viewer/missions/anaglyph.h"
#include "viewer/missions/two_satellite_anaglyph.h"

namespace tesmar {

class Viewer;

struct SingleAnaglyphReport {
    int channel = 9;
    missions::AnaglyphPlanes planes;
};

// Puts the channel entry into 4 .. 11 (9 otherwise), turns "inverted" off and height-focus on
// with the contrast level at 0, as the command always did, and draws the anaglyph. False, with
// a message, when there is no file, the window is empty or the counts do not vary (nothing to
// show in depth); the previous picture then stays.
bool showSingleAnaglyph(Viewer& v, SingleAnaglyphReport* report = nullptr);

struct TwoSatelliteReport {
    int channel = 0;
    missions::TwoSatelliteSources sources;
    missions::TwoSatelliteResult result;
};

// The two-satellite anaglyph of the loaded scene's slot over its window: visible (the
// channel entry, 1 to 3, in red beside Meteosat-7's visible image) or infrared. The picture
// kind stays as it was. False, with a message and the previous picture kept, when the slot
// has no sources, they do not serve the window, or a visible Meteosat-7 segment is missing;
// a missing infrared segment draws zeros and is listed in the report (not complete).
bool showTwoSatelliteAnaglyph(Viewer& v, bool visible, TwoSatelliteReport* report = nullptr);

}  // namespace tesmar
