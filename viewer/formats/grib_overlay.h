#pragma once
// The GRIB display's drawing of one decoded message over the picture: coloured discs at the
// whole-degree nodes, or contour lines (see contour_overlay.h), with the window's extremes,
// limit fields, INFO line and captions. Plain logic: the window and the commands present it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "viewer/display/overlays.h"
#include "viewer/formats/grib_field.h"

namespace tesmar::formats {

// The GRIB display's controls, with the start values the window gives them.
struct GribSettings {
    std::string caption = "Your caption for the plot";
    bool fixLimits = false;
    std::string lower = "290", upper = "305";
    bool lined = false;   // "dotted" / "lined"
    int levels = 16;      // "No. of contour values:"
    int sparse = 1;       // "Sparse labelling", 1 to 7
    bool lastDigits = false;
    display::Rgb colour{0, 0, 255};  // the contour colour
    int width = 1;                   // the line width, 1 or 2
};

// The sense the field is laid out in: the window's "Scan dir" states 0 to 3 (`sc`), with
// their captions "1-1", "11", "-1-1" and "-11".
struct ScanSense {
    int sc = 0;
    int xsen() const { return sc < 2 ? 1 : -1; }
    int ysen() const { return sc % 2 == 0 ? -1 : 1; }
    std::string text() const;
    ScanSense next() const { return {(sc + 1) % 4}; }
    // The state that shows a message as its own scanning flags lay it out.
    static ScanSense of(const GribMessage& m);
};

// The field as the window's scan sense lays it out: the message's own sense shows it as it
// is, another one mirrors it in its box (east-west when the x senses differ, north-south when
// the y senses differ).
DegreeField laidOut(const DegreeField& field, ScanSense shown, ScanSense own);

// Extremes of the field: the largest value below 1e8 in magnitude, and the smallest above
// 1e-8 in magnitude (zero never becomes the minimum); missing nodes take no part. Unset
// (max below min) when no node qualifies.
struct Extremes {
    double min = 1e12, max = -1e12;
    bool drawable() const { return max - 1e-20 > min; }
};
Extremes fieldExtremes(const DegreeField& field);

// The limits a drawing uses: the fixed fields when asked (decimal numbers; nothing when one
// is not a number), else the field's extremes.
std::optional<Extremes> drawingLimits(const GribSettings& s, const Extremes& field);

// A limit as the limit fields show it: two significant digits in exponent form, "2.9E+002".
std::string limitText(double v);

// "Lon:(w,e)    Lat:  (s,n)     Parameter=p"; files of the OSI SAF ("OSI" or "saf" in the
// name) show "Long:(" and no parameter.
std::string infoLine(const GribMessage& m, const DegreeBox& box, bool osi);
bool isOsiFile(const std::string& fileName);

// The caption's date: dataDate and dataTime as yyyymmddhhmm.
std::string captionDate(const GribMessage& m);

// Dotted mode: a disc 6 picture pixels across, filled with the scale's colour, at every
// whole-degree node of the box whose value lies within [min, max]. `place` puts a
// latitude/longitude on the picture (nothing when it is not on the disk).
using Place = std::function<std::optional<display::PicturePoint>(double lon, double lat)>;
display::DrawList dottedMarks(const DegreeField& field, double min, double max, bool reverse, const Place& place);

// The two caption lines of a drawing, on caption line `line` of the picture (the viewer's
// counter, one more for each caption since the file was opened): before drawing, the caption
// and the message index in the line colour; after drawing, on white, the caption, the index,
// the parameter and the date.
display::DrawOp captionBefore(const std::string& caption, int index, display::Rgb colour, int line);
display::DrawOp captionAfter(const std::string& caption, const GribMessage& m, int line);

// Fires: a 5 x 5 square outlined at each fire inside the picture, yellow for 1 and red for 2.
// `placeCell` puts a stored line and column of the full-disk grid on the picture (nothing
// when it lies outside).
using PlaceCell = std::function<std::optional<display::PicturePoint>(int line, int column)>;
display::DrawList fireMarks(const std::vector<Fire>& fires, const PlaceCell& placeCell);

}  // namespace tesmar::formats
