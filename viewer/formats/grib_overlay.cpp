/*
 * Helpers shared by the GRIB drawings: the scan sense as one code, flipping a field between
 * senses, its extremes and drawing limits, the limit, INFO and caption texts, and the draw ops for
 * discs, captions and fire squares. ScanSense packs the two scan directions into sc, from 0 to 3,
 * and laidOut compares two senses by xsen() and ysen(). dottedMarks and fireMarks take a placer
 * that returns nothing for marks that should not be drawn, and they skip those marks.
 */
#include "viewer/formats/grib_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "viewer/compose/colour_scale.h"

namespace tesmar::formats {

std::string ScanSense::text() const {
    static const char* const captions[] = {"1-1", "11", "-1-1", "-11"};
    // Clamping means an out-of-range sc picks the first or the last caption.
    return captions[std::clamp(sc, 0, 3)];
}

ScanSense ScanSense::of(const GribMessage& m) {
    // i positive with j negative gives 0, i positive with j positive gives 1, i negative with j
    // negative gives 2, and i negative with j positive gives 3. This matches the captions, read as
    // x sense then y sense.
    const int xsen = m.iScansNegatively ? -1 : 1, ysen = m.jScansPositively ? 1 : -1;
    return {xsen == 1 ? (ysen == -1 ? 0 : 1) : (ysen == -1 ? 2 : 3)};
}

DegreeField laidOut(const DegreeField& field, ScanSense shown, ScanSense own) {
    // The flips mirror each axis inside the box. With south 0 and north 2, flipY gives the node at
    // lat 0 the value at lat 2.
    const bool flipX = shown.xsen() != own.xsen(), flipY = shown.ysen() != own.ysen();
    if (!flipX && !flipY) return field;
    DegreeField out = field;
    const auto& b = field.box;
    const int width = b.east - b.west + 1;
    for (int lat = b.south; lat <= b.north; ++lat)
        for (int lon = b.west; lon <= b.east; ++lon) {
            const int fromLat = flipY ? b.north - (lat - b.south) : lat;
            const int fromLon = flipX ? b.east - (lon - b.west) : lon;
            out.nodes[static_cast<std::size_t>(lat - b.south) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(lon - b.west)] = field.at(fromLat, fromLon);
        }
    return out;
}

// Missing and non-finite values are skipped. max ignores any |v| ≥ 1e8 and min ignores any |v| ≤
// 1e-8, so zero never becomes the minimum.
Extremes fieldExtremes(const DegreeField& field) {
    Extremes e;
    for (const double v : field.nodes) {
        if (v == kMissing || !std::isfinite(v)) continue;
        if (v > e.max && std::fabs(v) < 1e8) e.max = v;
        if (v < e.min && std::fabs(v) > 1e-8) e.min = v;
    }
    return e;
}

std::optional<Extremes> drawingLimits(const GribSettings& s, const Extremes& field) {
    // Unfixed, the field's extremes are used. Fixed, each text must parse completely: "12,5" gives
    // 12.5, while "12 " fails because of the trailing space, and an empty text fails too.
    if (!s.fixLimits) return field;
    const auto number = [](std::string text) -> std::optional<double> {
        for (auto& c : text)
            if (c == ',') c = '.';  // a decimal comma as typed on some desktops
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
        return v;
    };
    const auto lo = number(s.lower), hi = number(s.upper);
    if (!lo || !hi) return std::nullopt;
    return Extremes{*lo, *hi};
}

std::string limitText(double v) {
    if (!std::isfinite(v)) return "0.0E+000";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1E", v);  // "2.9E+02"
    std::string text(buf);
    // Three digits of exponent, as the limit fields have always shown them.
    const auto e = text.find('E');
    // Exactly two exponent digits after 'E' leave 4 characters, so a "0" goes after the sign:
    // "2.9E+02" becomes "2.9E+002". Three-digit exponents are left as they are.
    if (e != std::string::npos && text.size() - e == 4) text.insert(e + 2, "0");
    return text;
}

bool isOsiFile(const std::string& fileName) {
    // Both matches are case-sensitive substrings, so "osi" alone does not match.
    return fileName.find("OSI") != std::string::npos || fileName.find("saf") != std::string::npos;
}

std::string infoLine(const GribMessage& m, const DegreeBox& b, bool osi) {
    std::string line = osi ? "Long:(" : "Lon:(";
    line += std::to_string(b.west) + "," + std::to_string(b.east) + ")    Lat:  (" + std::to_string(b.south) + "," +
            std::to_string(b.north) + ")";
    if (!osi) line += "     Parameter=" + std::to_string(m.parameter);
    return line;
}

std::string captionDate(const GribMessage& m) {
    char buf[32];
    // The date is zero-padded to 8 digits and the time to 4, so date 5 with time 600 gives
    // "000000050600". Clamping keeps the text within 12 characters.
    std::snprintf(buf, sizeof buf, "%08ld%04ld", std::clamp(m.dataDate, 0L, 99999999L),
                  std::clamp(m.dataTime, 0L, 9999L));
    return buf;
}

// A node is skipped when it is missing, when closedScaleIndex gives it no step, or when the placer
// gives no point. Each disc spans 3 pixels either side of the node's point.
display::DrawList dottedMarks(const DegreeField& field, double min, double max, bool reverse, const Place& place) {
    display::DrawList out;
    const auto& b = field.box;
    for (int lat = b.south; lat <= b.north; ++lat)
        for (int lon = b.west; lon <= b.east; ++lon) {
            const double v = field.at(lat, lon);
            if (v == kMissing) continue;
            const auto step = compose::closedScaleIndex(v, min, max);
            if (!step) continue;
            const auto p = place(lon, lat);
            if (!p) continue;
            const auto colour = compose::roveaz(*step, reverse);
            out.push_back({display::DrawOp::Kind::Circle, p->x - 3, p->y - 3, p->x + 3, p->y + 3, colour, colour, {}});
        }
    return out;
}

namespace {

constexpr int kCaptionX = 100;

int captionY(int line) { return 20 * line + 4; }

}  // namespace

display::DrawOp captionBefore(const std::string& caption, int index, display::Rgb colour, int line) {
    return {display::DrawOp::Kind::Text, kCaptionX, captionY(line), 0, 0, colour, colour,
            caption + std::to_string(index)};
}

display::DrawOp captionAfter(const std::string& caption, const GribMessage& m, int line) {
    display::DrawOp op{display::DrawOp::Kind::Text, kCaptionX, captionY(line), 0, 0, {0, 0, 0}, {255, 255, 255},
                       caption + "_" + std::to_string(m.index) + "_Param:" + std::to_string(m.parameter) + "_Date" +
                           captionDate(m)};
    op.boxed = true;
    return op;
}

// Only values 1 (yellow) and 2 (red) are drawn, each as an outlined square 2 pixels either side of
// its point.
display::DrawList fireMarks(const std::vector<Fire>& fires, const PlaceCell& placeCell) {
    display::DrawList out;
    for (const auto& f : fires) {
        if (f.value != 1 && f.value != 2) continue;
        const auto p = placeCell(f.line, f.column);
        if (!p) continue;
        const display::Rgb colour = f.value == 1 ? display::Rgb{255, 255, 0} : display::Rgb{255, 0, 0};
        display::DrawOp square{display::DrawOp::Kind::Square, p->x - 2, p->y - 2, p->x + 2, p->y + 2, colour, colour, {}};
        square.outline = true;
        out.push_back(square);
    }
    return out;
}

}  // namespace tesmar::formats
