#pragma once
// The contour tracer every meteorological overlay draws its lines with: levels through the
// whole-degree grid, a walk along the box border and through its inside that follows each
// level from one grid edge to the next, and the labels. The result is geographic; where each
// point lands on the picture is asked of the caller, so the tracer knows nothing of the display.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "viewer/display/overlays.h"
#include "viewer/formats/contour_grid.h"
#include "viewer/formats/contour_labels.h"
#include "viewer/scene/navigation.h"

namespace tesmar::formats {

// How a driver chooses its levels.
enum class LevelRule {
    Even,        // nlin capped at the driver's maximum, inter = trunc(1000 / nlin + 1),
                 // pdinit = trunc(inter / 2)
    FieldRange,  // inter = round((damax - damin) / nlin), pdinit = trunc(inter / 2 + damin)
    Caller,      // nlin, inter, pdinit and per as the calling window set them
};

// The rules that tell the four drivers apart; the walk is the same for all.
struct ContourDriver {
    LevelRule levels = LevelRule::Even;
    int maxLevels = 0;  // cap on the window's count of levels; 0: none
    LabelKind labels = LabelKind::PointData;
    // The grid holds 0..1000 between damin and damax; otherwise it holds the values themselves.
    bool scaledGrid = true;
    int stepFactor = 2;               // a walk stops after stepFactor x per steps
    bool labelEveryHrvStart = true;   // on HRV pictures every start is labelled, no draw
    bool startInsideDisplay = false;  // a start is drawn only inside the picture (not HRV)
    bool dashNegative = false;        // a level with a negative label is drawn dashed
};

// GRIB fields (`body_gr`).
inline constexpr ContourDriver kGribContours{.levels = LevelRule::Even,
                                             .maxLevels = 80,
                                             .labels = LabelKind::Grib,
                                             .stepFactor = 3,
                                             .labelEveryHrvStart = false,
                                             .startInsideDisplay = true,
                                             .dashNegative = true};
// Point data and OSI SAF fields (`body`).
inline constexpr ContourDriver kPointDataContours{
    .levels = LevelRule::Even, .maxLevels = 30, .labels = LabelKind::PointData};
// Ozone (`body_o3`): the grid holds the ozone index.
inline constexpr ContourDriver kOzoneContours{
    .levels = LevelRule::FieldRange, .labels = LabelKind::Ozone, .scaledGrid = false};
// BUFR products (`body_b`): the grid holds the product's coded values.
inline constexpr ContourDriver kBufrContours{
    .levels = LevelRule::Caller, .labels = LabelKind::PointData, .scaledGrid = false};

// What the calling window sets.
struct ContourRequest {
    int nlin = 16;                       // the window's number of levels
    int inter = 0, pdinit = 0, per = 0;  // used only by LevelRule::Caller
    int sparse = 1;                      // "Sparse labelling": a label with probability 1/sparse
    bool lastDigits = false;             // "last digits": the digit rule keeps the last digits
    bool bufrLabels = false;             // labels of BUFR products (the level itself)
};

// Where geographic points land on the picture.
struct ContourPicture {
    // The picture position of a point, empty when navigation puts it off the image (no line
    // and pixel of 1 or more). Absent: nothing lands, only the geography is traced.
    std::function<std::optional<display::PicturePoint>(nav::GeoPoint)> place;
    int width = 0, height = 0;   // the picture: outside it, non-HRV lines are not drawn
    bool hrv = false;            // an HRV picture: neither the picture's edges nor the limb test
    double subSatelliteLon = 0;  // longitude the satellite stands at, for the limb test
    double h = nav::kH;          // the satellite's distance from the Earth's centre, km
};

// The visible side of the Earth as the tracer sees it: cos(lat) * (h / 6378) * cos(lon - sub) > 1.
bool contourPointVisible(nav::GeoPoint p, double subSatelliteLon, double h = nav::kH);

// One crossing of a level with a grid edge.
struct ContourPoint {
    nav::GeoPoint geo;
    std::optional<display::PicturePoint> picture;  // where the pen went; empty: the pen was lifted
    bool line = false;  // a line is drawn to here from the previous point (the pen was down)
};

// One walk: the crossings from where it started to where it stopped.
struct Contour {
    std::vector<ContourPoint> points;
    std::optional<display::PicturePoint> label;  // where the level's label is written, if it is
};

struct ContourLevel {
    int level = 0;      // `pd`, on the grid's own scale
    double value = 0;   // the physical value
    std::string label;  // its text
    bool dashed = false;
    std::vector<Contour> contours;
};

struct ContourSet {
    int nlin = 0, inter = 0, pdinit = 0, per = 0;  // as used
    std::vector<ContourLevel> levels;              // in increasing order of `pd`
};

// Traces every level of `driver` through `grid`'s box. The box is clamped to the grid first;
// an empty or inverted box, or no level, traces nothing. Random draws for labels come from
// `draw` (absent: every start that lands is labelled).
ContourSet traceContours(const ContourGrid& grid, const ContourDriver& driver,
                         const ContourRequest& request, const ContourPicture& picture,
                         const LabelDraw& draw);

// The four drivers by the names the overlays know them by.
inline ContourSet body_gr(const ContourGrid& g, const ContourRequest& r, const ContourPicture& p,
                          const LabelDraw& d) {
    return traceContours(g, kGribContours, r, p, d);
}
inline ContourSet body(const ContourGrid& g, const ContourRequest& r, const ContourPicture& p,
                       const LabelDraw& d) {
    return traceContours(g, kPointDataContours, r, p, d);
}
inline ContourSet body_o3(const ContourGrid& g, const ContourRequest& r, const ContourPicture& p,
                          const LabelDraw& d) {
    return traceContours(g, kOzoneContours, r, p, d);
}
inline ContourSet body_b(const ContourGrid& g, const ContourRequest& r, const ContourPicture& p,
                         const LabelDraw& d) {
    return traceContours(g, kBufrContours, r, p, d);
}

}  // namespace tesmar::formats
