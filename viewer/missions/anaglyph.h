#pragma once
// The single anaglyph: one infrared channel turned into a red/cyan pair for coloured glasses.
// The count stands for height: cold (high) clouds keep their place in red, warm ground has its
// red moved up to 50 columns west, so that clouds float in front of the ground.

#include <string>

#include "viewer/display/raster.h"

namespace tesmar::missions {

inline constexpr int kAnaglyphMaxShift = 50;  // raster columns

// The channel a single anaglyph is made of: 4 to 11, anything else becomes 9.
int anaglyphChannel(int entry);

// The threshold between the two curves: a + trunc((b - a) S / 5), S the "adjust height" 0 .. 5.
int anaglyphThreshold(int a, int b, int adjustHeight);

// The depth 0 (warmest) .. 1 (coldest) of count B between a = min and b = max with threshold w.
double anaglyphDepth(int count, int a, int b, int w);

struct AnaglyphPlanes {
    int fxmin = 0, fxmax = 0, threshold = 0;
    bool drawn = false;  // false: the counts do not vary, nothing but the cleared planes
};

// The planes from the counts in work-plane component 0 over rows x columns cells: blue and
// green the depth's byte, red the same byte `trunc(50 (1 - D))` columns further (dropped past
// the last column). The planes are cleared first.
AnaglyphPlanes anaglyphPlanes(const display::WorkPlane& fx, int rows, int columns, int adjustHeight,
                              display::Raster& g);

// Closes one-cell gaps the shift leaves in the red plane, from column `first` (at least 2).
void closeRedGaps(display::Raster& g, int rows, int columns, int first);

}  // namespace tesmar::missions
