#pragma once
// A SAF product drawn over the picture: every land pixel inside the colour range recoloured on
// the picture itself, ozone observations as coloured dots, and the caption naming the file.
// The desktop and the commands both draw through here.

#include <string>

#include "viewer/display/overlays.h"
#include "viewer/display/raster.h"
#include "viewer/formats/saf_products.h"

namespace tesmar::formats {

// The colour range as drawn: whole numbers, and never empty (equal limits read as lower,
// lower + 1, so the division by the span stays defined).
struct SafLimits {
    int lower = 0, upper = 0;
};
SafLimits safLimits(double lower, double upper);

// Each land pixel with a value strictly inside the range's colour steps (neither the first nor
// the last) sets the picture pixel its grid position maps to. Missing pixels and pixels off
// the picture are skipped. Returns the number of product pixels drawn.
int drawLandProduct(const LandProduct& p, SafLimits limits, const display::OverlayContext& ctx,
                    display::Image24& picture);

// Filled dots at the observations whose whole part lies within the range; those off the disk
// or wholly off the picture are left out, so the count tells what is seen.
display::DrawList drawOzone(const OzoneProduct& p, SafLimits limits,
                            const display::OverlayContext& ctx);

// The caption: the last 41 characters of the file name on a light box at caption line
// `captionLine`; for ozone the whole degrees of the last observation read follow it.
display::DrawList safCaption(const std::string& fileName, const OzoneProduct* ozone,
                             int captionLine);

}  // namespace tesmar::formats
