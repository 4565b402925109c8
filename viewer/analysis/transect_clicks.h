#pragma once
// The two clicks that draw a transect: the first sets the start and switches the read-out's
// distance measurement on, the second draws the line. Clicks outside the picture do nothing.

#include <optional>

#include "viewer/analysis/transect.h"

namespace tesmar::analysis {

class TransectClicks {
  public:
    enum class Outcome {
        Ignored,       // outside the picture
        FirstTaken,    // the start: the read-out measures from it; next the other end
        FirstRefused,  // off the Earth's disk: the next click is a first point again
        Complete,      // the second point: run the transect from `first` to `second`
    };
    struct Click {
        Outcome outcome = Outcome::Ignored;
        TransectPoint first, second;
        std::optional<nav::GeoPoint> origin;  // FirstTaken: where distances are measured from
    };

    Click click(const display::OverlayContext& picture, int x, int y);
    // Between the two clicks (the read-out's distance measurement).
    bool measuring() const { return first_.has_value(); }
    std::optional<nav::GeoPoint> origin() const { return origin_; }
    // The tool ends or starts again: the next click is a first point.
    void reset() {
        first_.reset();
        origin_.reset();
    }

  private:
    std::optional<TransectPoint> first_;
    std::optional<nav::GeoPoint> origin_;
};

}  // namespace tesmar::analysis
