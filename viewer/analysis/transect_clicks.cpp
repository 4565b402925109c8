#include "viewer/analysis/transect_clicks.h"

namespace tesmar::analysis {

TransectClicks::Click TransectClicks::click(const display::OverlayContext& picture, int x, int y) {
    Click c;
    const auto& g = picture.geometry;
    if (x < 0 || y < 0 || x >= g.width || y >= g.height) return c;
    const TransectPoint at{x, y};
    if (first_) {
        c.outcome = Outcome::Complete;
        c.first = *first_;
        c.second = at;
        reset();
        return c;
    }
    // The start is taken when navigation places it on the disk. The read-out's texts would
    // refuse a point whose longitude or latitude reads 0.00, and a zero is a place like any.
    const auto place = transectPlace(picture, at).at;
    if (!place) {
        c.outcome = Outcome::FirstRefused;
        return c;
    }
    first_ = at;
    origin_ = place;
    c.outcome = Outcome::FirstTaken;
    c.first = at;
    c.origin = place;
    return c;
}

}  // namespace tesmar::analysis
