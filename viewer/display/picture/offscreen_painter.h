#pragma once
// The picture layer as a module for the command line (tesmar-picture.so): Qt's painting loads
// only when a picture has names or lines to draw on it, on an off-screen platform that needs
// no display.

#include "viewer/display/overlays.h"
#include "viewer/display/raster.h"

namespace tesmar::picture {

using PaintMarks = void (*)(display::Image24& image, const display::DrawList& marks);
using PreparePainting = void (*)();

inline constexpr const char* kPictureModule = "tesmar-picture.so";
inline constexpr const char* kPaintSymbol = "tesmar_paint_marks";
inline constexpr const char* kPrepareSymbol = "tesmar_prepare_painting";

}  // namespace tesmar::picture

// Makes Qt's application object if there is none yet; call it on the main thread before other
// threads paint.
extern "C" void tesmar_prepare_painting();
// Paints the marks onto the picture (preparing first when needed).
extern "C" void tesmar_paint_marks(tesmar::display::Image24& image,
                                   const tesmar::display::DrawList& marks);
