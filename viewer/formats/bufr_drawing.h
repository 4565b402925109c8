#pragma once
// The observations of a BUFR product drawn over the picture as each product window draws them:
// the caption, then coloured numbers or dots, motion vectors, or contour lines through the
// whole-degree grid. The desktop windows and the commands both draw through here and only
// present the result (and write the limits back into their fields).

#include <functional>
#include <optional>
#include <string>

#include "viewer/display/overlays.h"
#include "viewer/display/raster.h"
#include "viewer/formats/bufr_products.h"
#include "viewer/formats/contour_labels.h"
#include "viewer/formats/contour_tracer.h"

namespace tesmar::formats {

enum class BufrDisplay { Numbers, Dots, Isolines };

std::optional<BufrDisplay> bufrDisplayNamed(const std::string& name);

// The limit fields, whole numbers in the window's unit: kelvin for soundings and IASI,
// hectopascals for motion vectors, the index's unit (or millimetres) for instability.
struct BufrLimits {
    int lower = 0, upper = 0;
    bool operator==(const BufrLimits&) const = default;
};

// What a product window's controls hold when "Display" is pressed.
struct BufrOverlaySettings {
    BufrDisplay type = BufrDisplay::Numbers;  // soundings and instability; the others ignore it
    int levels = 8;                           // "Number of levels:" (isolines)
    BufrLimits limits;
    bool fixLimits = false;     // soundings and instability; the others always take the fields
    int sparse = 1;             // "Sparse display", also the labelling density of the isolines
    display::Rgb pen{0, 0, 0};  // caption, number texts and contour lines
    ProductChoice choice;       // the sounding channel, the instability index
    bool reverseColours = false;
};

// Each window's defaults: limits 270/290 (soundings), 0/1000 (motion vectors), 0/50
// (instability), 270/310 (IASI); instability shows precipitable water.
BufrOverlaySettings defaultBufrSettings(BufrProduct product);

struct BufrDrawing {
    display::DrawList caption;  // the caption, and the IASI notice on the same line
    display::DrawList marks;    // numbers, dots, vectors or contour lines, in drawing order
    std::optional<ContourSet> contours;  // isolines: the levels as traced
    int kept = 0;                        // observations with a position and a value
    int drawn = 0;                       // marks drawn; isolines: observations laid into the grid
    // The fields after the drawing: following the data unless fixed, equal ones one apart.
    BufrLimits limits;
    int channel = 0;     // soundings: the channel as the instrument allows it
    std::string notice;  // IASI: "IASI data close to (lon,lat)" when no dot landed
    std::string why;     // why nothing but the caption was drawn; empty otherwise
    // Isolines: the product kind the main window keeps so its labelling follows this window's
    // slider, 77 for soundings and 8 for instability; 0 when no isolines were traced.
    int prodnr = 0;

    // Caption first, as the window writes it before the observations, then the marks.
    display::DrawList all() const;
};

// Draws `reading` (of `fileName`) over the picture of `ctx`. `captionLine` is the viewer's
// caption counter, one more for this caption. Contour labels are drawn by `draw`.
BufrDrawing drawBufrProduct(const ProductReading& reading, const BufrOverlaySettings& settings,
                            const std::string& fileName, const display::OverlayContext& ctx,
                            int& captionLine, const LabelDraw& draw);

// The same over any placement of geographic points, for callers without a scene: `place`
// gives the picture position of (lon, lat), empty off the Earth; `picture` is where contour
// points land.
using BufrPlacement = std::function<std::optional<display::PicturePoint>(double lon, double lat)>;
BufrDrawing drawBufrProduct(const ProductReading& reading, const BufrOverlaySettings& settings,
                            const std::string& fileName, const BufrPlacement& place, int width,
                            int height, const ContourPicture& picture, int& captionLine,
                            const LabelDraw& draw);

// The soundings' limit fields after the data range [dmin, dmax] (kelvin): replaced by the
// range's rounded ends when they miss it or hold it, only the side sticking out pulled in when
// they overlap it in part, kept when they lie inside. Rounding goes to the nearest whole number,
// halves to the even one.
BufrLimits followedLimits(BufrLimits fields, double dmin, double dmax);
int roundHalfEven(double v);

// The colour legend of each product window: soundings and IASI horizontal, 128 x 25, column x
// coloured roveaz(2x); motion vectors vertical, 25 x 128, row y coloured roveaz(2y); instability
// vertical the other way, row y coloured roveaz(254 - 2y). The windows paint it from their
// picture's row (or column) 1.
display::Image24 bufrLegend(BufrProduct product, bool reverseColours = false);

}  // namespace tesmar::formats
