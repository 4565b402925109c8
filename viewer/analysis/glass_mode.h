#pragma once
// Whether the glass owns the picture's click, and where it looks.

#include <optional>

#include "viewer/display/overlays.h"

namespace tesmar::analysis {

class GlassMode {
  public:
    bool on() const { return on_; }
    // The "Glass" / "End Glass" entry: switches the glass on when it is off and off when it
    // is on. True when it is on now.
    bool toggle();
    // The glass window closed, or another tool took the click: the glass is off, whatever it
    // was. Closing never switches it on, even when the entry had switched it off already.
    void close() { on_ = false; }

    // Where a click at (x, y) puts the glass: the click itself, unless "Fixed location" keeps
    // the position of the last glass (a click then only recomputes the same area).
    display::PicturePoint place(int x, int y, bool fixedLocation);

  private:
    bool on_ = false;
    std::optional<display::PicturePoint> last_;
};

}  // namespace tesmar::analysis
