#pragma once
// One step of the de-cloud composition: the fixed-range complex composite, except that a cell
// is updated only when three clear-sky filters pass, so cells under cloud keep the colour of
// their last clear observation. The work plane carries the composite from one file of a
// series to the next; the series clears it before its first file and after its last.

#include <array>

#include "viewer/compose/composites.h"
#include "viewer/compose/recipes.h"

namespace tesmar::compose {

// The de-cloud window's filters. A cell is clear when filter 1's value is below `p` (percent
// or kelvin as the channel gives), filter 2's is above `t`, and filter 3's less filter 2's is
// below `d`.
struct DecloudFilters {
    std::array<int, 3> channels{2, 9, 7};
    double p = 60;
    double t = 250;
    double d = -1;
    bool fullFirstImage = true;  // the series' first file drawn whole
};

// The step for one file; `first` says it is the series' first file. With "Full first image"
// the first file is the fixed complex composite itself. Refused, leaving the raster, the work
// plane and the title as they are, for a filter channel outside 1 to 11 or absent from the
// file and for the composite's own refusals.
BuildResult superseis_fbb(const Scene& s, const ComplexSettings& settings,
                          const DecloudFilters& filters, bool first, bool tails,
                          display::Raster& g, display::WorkPlane& fx);

}  // namespace tesmar::compose
