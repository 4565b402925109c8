// `tesmar saf`: a SAF product as the viewer reads it, its region and scaling, with the values at
// chosen points; land products by row and column or by place, ozone products as observations.
// `tesmar saf-overlay`: the product drawn over the picture of show, with no display.

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <variant>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/formats/saf_drawing.h"
#include "viewer/formats/saf_reader.h"
#include "viewer/scene/navigation.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::wholeWithin;
using station::cli::within;
using namespace tesmar::formats;

// Both vectors hold flat pairs, so a repeated --at 5 7 --at 9 2 gives at = {5, 7, 9, 2}; saf
// rejects odd lengths before any pair is read.
struct SafOptions {
    std::string file;
    std::vector<int> at;         // ROW COL pairs
    std::vector<double> lonlat;  // LON LAT pairs
};

// raw is the stored number and value its scaled form; a raw number the product marks as missing
// gives a null value, while raw is still shown.
Json pointJson(const LandProduct& p, int row, int column) {
    const auto raw = p.rawAt(row, column);
    const auto grid = p.gridAt(row, column);
    return Json{{"row", row},        {"col", column},
                {"line", grid.line}, {"column", grid.column},
                {"raw", raw},        {"value", p.isMissing(raw) ? Json() : Json(p.value(raw))}};
}

int land(const SafOptions& o, const LandProduct& p, CommandRun& run) {
    Json points = Json::array();
    for (std::size_t k = 0; k + 1 < o.at.size(); k += 2) {
        const int row = o.at[k], column = o.at[k + 1];
        // Only the upper bound is checked here, since the option's check already keeps rows and
        // columns at 1 or more; the first point past the region stops the whole command with a
        // usage error, and nothing is printed.
        if (row > p.region.rows || column > p.region.columns)
            return usage(run.err, "saf",
                         "--at " + std::to_string(row) + " " + std::to_string(column) +
                             " lies outside the product's " + std::to_string(p.region.rows) +
                             " rows and " + std::to_string(p.region.columns) + " columns");
        points.push_back(pointJson(p, row, column));
    }
    for (std::size_t k = 0; k + 1 < o.lonlat.size(); k += 2) {
        const double lon = o.lonlat[k], lat = o.lonlat[k + 1];
        const std::string place = std::to_string(lon) + " " + std::to_string(lat);
        // A default navigation context is used, so the place is projected to the VIS/IR grid
        // without any longitude shift from a file. A place off the visible disk is refused, as is
        // one that lands outside the product's region.
        const auto grid = nav::geoToVisIr(lon, lat, nav::Context{});
        if (!grid)
            return fail(run.err,
                        o.file + ": the place " + place + " is not visible from the satellite");
        const auto rc = p.rowColumnAt({grid->line, grid->column});
        if (!rc)
            return fail(run.err, o.file + ": the place " + place + " lies outside the " +
                                     std::string(p.region.name) + " region");
        points.push_back(pointJson(p, rc->first, rc->second));
    }
    // Starts with lo at +infinity and hi at -infinity, so if every raw value is missing, hi stays
    // below lo and min and max print as null; a single valid value makes lo equal hi, and any
    // stays true.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    long missing = 0;
    for (const auto raw : p.raw) {
        if (p.isMissing(raw)) {
            ++missing;
            continue;
        }
        lo = std::min(lo, p.value(raw));
        hi = std::max(hi, p.value(raw));
    }
    const bool any = hi >= lo;
    run.out << station::jsonLine(
                   Json{{"kind", "land"},
                        {"product", p.scaling.product.empty() ? Json() : Json(p.scaling.product)},
                        {"region", p.region.name},
                        {"rows", p.region.rows},
                        {"columns", p.region.columns},
                        {"x0", p.region.x0},
                        {"y0", p.region.y0},
                        {"unit", p.scaling.unit},
                        {"source", p.source},
                        {"min", any ? Json(lo) : Json()},
                        {"max", any ? Json(hi) : Json()},
                        {"missing", missing},
                        {"points", std::move(points)}})
            << '\n';
    return 0;
}

// Great-circle distance in km, for the nearest observation to a place.
double distanceKm(double lon1, double lat1, double lon2, double lat2) {
    // Haversine formula on a sphere of radius 6371 km. From (0, 0) to (0, 1): a = sin(0.5°) ≈
    // 0.0087265 and h ≈ 7.615e-5, so the result is 2 × 6371 × asin(0.0087265) ≈ 111.2 km.
    constexpr double rad = 3.14159265358979323846 / 180;
    const double a = std::sin((lat2 - lat1) * rad / 2), b = std::sin((lon2 - lon1) * rad / 2);
    const double h = a * a + std::cos(lat1 * rad) * std::cos(lat2 * rad) * b * b;
    // std::min keeps the asin argument at most 1, since rounding can push the square root of h
    // just past 1 for nearly antipodal points.
    return 2 * 6371.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

Json observationJson(const OzoneObservation& ob) {
    return Json{{"longitude", ob.longitude}, {"latitude", ob.latitude}, {"ozone", ob.ozone}};
}

int ozone(const SafOptions& o, const OzoneProduct& p, CommandRun& run) {
    // Ozone data has no rows and columns, so any --at is a usage error, even though the pairs were
    // well formed.
    if (!o.at.empty())
        return usage(run.err, "saf", "--at picks a row and column of a land product, not of ozone");
    Json observations = Json::array();
    for (const auto& ob : p.observations) observations.push_back(observationJson(ob));
    Json j{{"kind", "ozone"},
           {"source", p.source},
           {"count", p.observations.size()},
           {"observations", std::move(observations)}};
    // The points key is added only when --lonlat was given, so a plain listing has no points field
    // at all.
    if (!o.lonlat.empty()) {
        Json points = Json::array();
        for (std::size_t k = 0; k + 1 < o.lonlat.size(); k += 2) {
            const double lon = o.lonlat[k], lat = o.lonlat[k + 1];
            // Stays null if the product has no observations; otherwise it becomes the first
            // observation at the smallest distance, since a tie does not replace the one found
            // earlier.
            Json nearest;
            double best = std::numeric_limits<double>::infinity();
            for (const auto& ob : p.observations) {
                // Observation longitudes above 180 are moved into the -180..180 range of the
                // places, for example 350 becomes -10, before the distance is measured.
                const double lonE = ob.longitude > 180 ? ob.longitude - 360 : ob.longitude;
                const double d = distanceKm(lon, lat, lonE, ob.latitude);
                if (d < best) {
                    best = d;
                    nearest = observationJson(ob);
                    nearest["distance_km"] = d;
                }
            }
            points.push_back(Json{{"lon", lon}, {"lat", lat}, {"nearest", nearest}});
        }
        j["points"] = std::move(points);
    }
    run.out << station::jsonLine(j) << '\n';
    return 0;
}

int saf(const SafOptions& o, CommandRun& run) {
    // Pairs are checked before the file is read, so malformed options never cost a file read.
    if (o.at.size() % 2 || o.lonlat.size() % 2)
        return usage(run.err, "saf",
                     "--at takes ROW COL and --lonlat takes LON LAT, two numbers each time");
    // Only the odd indices, the latitudes, get this stricter check; the option's own check allows
    // ±180 for both numbers of a pair.
    for (std::size_t k = 1; k < o.lonlat.size(); k += 2)
        if (std::fabs(o.lonlat[k]) > 90)
            return usage(run.err, "saf",
                         "--lonlat: " + std::to_string(o.lonlat[k]) + " is not a latitude");
    auto product = readSafFile(o.file);
    if (!product) return fail(run.err, o.file + ": " + product.error());
    // The product is either land or ozone: anything that is not a land product is taken as ozone
    // by std::get.
    if (const auto* l = std::get_if<LandProduct>(&*product)) return land(o, *l, run);
    return ozone(o, std::get<OzoneProduct>(*product), run);
}

struct SafOverlayOptions {
    ShowOptions show;
    std::string saf;
    std::vector<double> limits;  // LOW HIGH; empty: the product's default range
};

int safOverlay(const SafOverlayOptions& o, CommandRun& run) {
    auto product = readSafFile(o.saf);
    if (!product) return fail(run.err, o.saf + ": " + product.error());
    const auto* land = std::get_if<LandProduct>(&*product);
    const auto* ozone = std::get_if<OzoneProduct>(&*product);

    // The overlay needs the full viewer: the picture is built as show would build it, then the
    // product is drawn into that viewer's picture and marks.
    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(o.show.dir));
    if (auto refused = makeShownPicture(v, host, o.show, run)) return *refused;
    // The product's pixels are laid on the whole picture's cells only.
    if (v.zoom.depth() > 0)
        return fail(run.err, o.saf + ": a SAF product is not drawn over a zoomed picture");

    // Two given limits win; otherwise the default range depends on the product kind, 250..310 for
    // land and 200..400 for ozone.
    const SafLimits limits = o.limits.size() == 2 ? safLimits(o.limits[0], o.limits[1])
                             : land               ? safLimits(250, 310)
                                                  : safLimits(200, 400);
    const auto ctx = v.overlayContext();
    int drawn = 0;
    if (land) {
        // Land pixels are written straight into the picture's bytes, and drawn is the count
        // drawLandProduct returns; ozone instead becomes marks, and drawn is the number of dots.
        drawn = drawLandProduct(*land, limits, ctx, v.picture);
    } else {
        const auto dots = drawOzone(*ozone, limits, ctx);
        drawn = static_cast<int>(dots.size());
        v.marks.insert(v.marks.end(), dots.begin(), dots.end());
    }
    // The caption marks are appended after the ozone dots, so they come later in the marks list.
    const auto caption = safCaption(o.saf, ozone, v.idisp2);
    v.marks.insert(v.marks.end(), caption.begin(), caption.end());
    const Json extra{{"drawn", drawn},
                     {"limits", Json::array({limits.lower, limits.upper})},
                     {"unit", land ? land->scaling.unit : std::string_view("Dobson")}};
    return writeShownPicture(v, host, o.show, run, extra);
}

}  // namespace

void declareSafCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<SafOptions>();
    auto* c = app.add_subcommand("saf", "a SAF HDF5 product (land surface or ozone) as JSON");
    c->add_option("FILE", o->file, "the product file")->required();
    c->add_option("--at", o->at, "the land product's value at ROW COL, from 1 (repeatable)")
        ->type_name("ROW COL")
        ->expected(2)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(wholeWithin(1, 3712, "a row or column"));
    c->add_option("--lonlat", o->lonlat,
                  "the land pixel at LON LAT, or the nearest ozone observation (repeatable)")
        ->type_name("LON LAT")
        ->expected(2)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(within(-180, 180, "a longitude or latitude"));
    runs(*c, run, o, &saf);

    auto overlay = std::make_shared<SafOverlayOptions>();
    // Set before the options are declared, so the show machinery knows which command it serves.
    overlay->show.command = "saf-overlay";
    c = app.add_subcommand("saf-overlay", "a SAF product drawn over the picture of show, as PNG");
    // The flag set passed here decides which of the show options this subcommand accepts; kZoom is
    // included, but safOverlay refuses a picture that ends up zoomed.
    declareShowOptions(*c, overlay->show, kChannels | kWindow | kRendering | kOverlays | kZoom);
    c->add_option("SAF", overlay->saf, "the SAF product file (land surface or ozone)")->required();
    c->add_option(
         "--limits", overlay->limits,
         "the colour range in the product's unit (default 250 310 for land, 200 400 for ozone)")
        ->type_name("LOW HIGH")
        ->expected(2)
        ->check(within(-1e6, 1e6, "a limit"));
    c->footer(std::string(kShowFooter) + R"(
Land products recolour each pixel whose value lies inside the range (the range's end colours are
left out); ozone observations are dots. The limits are taken as whole numbers, and equal limits
as LOW, LOW + 1. A zoomed picture is refused.)");
    runs(*c, run, overlay, &safOverlay);
}

}  // namespace tesmar::cli
