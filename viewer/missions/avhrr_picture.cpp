/*
 * Builds the polar window's AVHRR picture. It identifies and draws the pass into the raster and
 * labels it. For EPS products only, it works out Metop's predicted position at the name's time
 * from the station's equator crossing, the crossing's age, the MSG grid marker and a north arrow.
 * The direction chosen sets the picture's geometry, which becomes a 24-bit image with or without
 * the main window's contrast stretch.
 */
#include "viewer/missions/avhrr_picture.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "viewer/display/stretch.h"
#include "viewer/missions/equator_crossing.h"
#include "viewer/scene/navigation.h"

namespace tesmar::missions {

namespace {

CivilTime clockNow() {
    using namespace std::chrono;
    // The time is floored to whole seconds, then split into the system clock's civil date and time
    // of day, both in UTC.
    const auto now = floor<seconds>(system_clock::now());
    const auto d = floor<days>(now);
    const year_month_day ymd{d};
    const hh_mm_ss hms{now - d};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
            static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count())};
}

std::string oneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// The north arrow: a red line 30 pixels long from (40, 40) towards north, and its letter.
display::DrawList arrowTowards(double north, bool descending) {
    // The angle is converted from degrees to radians. A descending picture is turned by 180
    // degrees, and so is its arrow.
    const double a = north * std::numbers::pi / 180 - (descending ? std::numbers::pi : 0);
    const display::Rgb red{255, 0, 0};
    display::DrawOp line;
    line.kind = display::DrawOp::Kind::Line;
    line.x1 = 40;
    line.y1 = 40;
    // Screen y grows downward, hence the minus. North 0 puts the arrow's end at (40, 10) when
    // ascending and at (40, 70) when descending.
    line.x2 = 40 + static_cast<int>(std::lround(30 * std::sin(a)));
    line.y2 = 40 - static_cast<int>(std::lround(30 * std::cos(a)));
    line.pen = red;
    display::DrawOp letter;
    letter.kind = display::DrawOp::Kind::Text;
    letter.x1 = 40;
    letter.y1 = 40;
    letter.pen = red;
    letter.text = "N";
    return {line, letter};
}

}  // namespace

std::string positionLabel(const MetopPosition& p) {
    return "lon= " + oneDecimal(p.lon) + "   lat= " + oneDecimal(p.lat) + "   sun zenith= " + oneDecimal(p.sunZenith) +
           "  sun bearing= " + oneDecimal(p.sunBearing) + "   north= " + oneDecimal(p.north);
}

std::string staleEquatorCrossingMessage(double ageDays) {
    return "Your Equator Crossing Time for Metop is " + oneDecimal(ageDays) + " days old.";
}

station::Result<AvhrrPicture> avhrrDisplay(const AvhrrRequest& r, display::Raster& g) {
    using R = station::Result<AvhrrPicture>;
    AvhrrPicture out;
    auto pass = identifyAvhrrPass(r.files);
    if (!pass) return R::failure(pass.error());
    out.pass = std::move(*pass);
    auto drawn = drawAvhrrPass(out.pass, r.settings, g);
    if (!drawn) return R::failure(drawn.error());
    out.drawn = *drawn;
    out.label = avhrrLabel(out.pass, r.settings.channels);
    // This is the forced direction when one is given, else ascending; for EPS, the orbit may
    // change it below.
    out.descending = r.descending.value_or(false);

    if (out.pass.kind == AvhrrKind::Eps) {
        SatellitePosition s;
        const auto t = imageTime(out.pass.nametime);
        // When the name's time cannot be read, the fixed fallback time is used, and the flag
        // records that.
        s.imageTime = t.value_or(kFallbackImageTime);
        s.imageTimeFallback = !t;
        const auto crossing = readEquatorCrossing(r.station);
        s.equatorCrossing = crossing.t0;
        s.equatorCrossingWarning = crossing.warning;
        s.at = metopPosition(s.imageTime, s.equatorCrossing);
        // The age is measured from the request's time, else from the current UTC clock.
        s.equatorCrossingAgeDays = equatorCrossingAge(r.now.value_or(clockNow()), s.equatorCrossing);
        s.equatorCrossingStale = s.equatorCrossingAgeDays > kStaleEquatorCrossingDays;
        // The marker stays at 0, 0 when the position has no point on the MSG grid.
        if (const auto grid = nav::geoToVisIr(s.at.lon, s.at.lat, {})) {
            s.markerLine = grid->line;
            s.markerColumn = grid->column;
        }
        // The orbit's direction is used only when the request forced none, and the arrow follows
        // the final choice.
        if (!r.descending) out.descending = s.at.descending;
        out.northArrow = arrowTowards(s.at.north, out.descending);
        out.position = s;
    }
    // The geometry is built after the direction is settled, so an ascending pass is turned by 180
    // degrees.
    const auto geo = avhrrGeometry(out.drawn, out.descending);
    if (r.stretch) {
        display::ContrastControls c;
        c.contrastLevel = r.contrast;
        // The polar window's gains are the HRV picture's: 50, 70, 100 .. 230 over the levels.
        out.picture = display::bitmapea_c(g, geo, display::PictureKind::SingleHrv, c);
    } else {
        out.picture = display::bitmapea(g, geo);
    }
    return out;
}

}  // namespace tesmar::missions
