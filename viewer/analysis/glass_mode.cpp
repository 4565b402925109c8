/*
 * Tracks whether the glass is on and the last point it was placed at.
 */
#include "viewer/analysis/glass_mode.h"

namespace tesmar::analysis {

bool GlassMode::toggle() {
    on_ = !on_;
    return on_;
}

display::PicturePoint GlassMode::place(int x, int y, bool fixedLocation) {
    // With no earlier point, a fixed location still takes this click.
    if (!fixedLocation || !last_) last_ = display::PicturePoint{x, y};
    return *last_;
}

}  // namespace tesmar::analysis
