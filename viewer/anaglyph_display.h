#pragma once
// Display > "Anaglyph": the single anaglyph of the channel entry over the window of the
// centre entries, with the coasts and towns the options ask for.

#include "viewer/missions/anaglyph.h"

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

}  // namespace tesmar
