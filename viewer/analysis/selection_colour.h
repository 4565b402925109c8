#pragma once
// The colours that tell one chart selection from the next, shared by the scatter and the drop
// size charts: the counter of selections, taken mod 6, picks red, cyan, yellow, navy, magenta
// or lime.

#include "viewer/display/overlays.h"

namespace tesmar::analysis {

inline display::Rgb selectionColour(int idisp) {
    static constexpr display::Rgb kCycle[6] = {{255, 0, 0}, {0, 255, 255}, {255, 255, 0},
                                               {0, 0, 128}, {255, 0, 255}, {0, 255, 0}};
    return kCycle[((idisp % 6) + 6) % 6];
}

}  // namespace tesmar::analysis
