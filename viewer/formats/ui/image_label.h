#pragma once
// A picture of the core's (a colour legend, say) shown as a label of a window.

#include <QLabel>

#include "viewer/display/raster.h"

namespace tesmar::ui {

// A label showing `image` at its own size; the label can be given a new image later.
QLabel* imageLabel(const display::Image24& image);
void setLabelImage(QLabel* label, const display::Image24& image);

}  // namespace tesmar::ui
