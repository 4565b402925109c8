/*
 * Resolves a point given either by place (--lon/--lat, which need each other) or by picture
 * position (--at, which excludes them). preparePoint runs before the picture is made: it centres
 * the picture on a place, or checks that --at has a --centre. pointOnPicture runs afterwards: it
 * turns the point into a picture position and refuses one that lies off the picture or off the
 * Earth's disk.
 */
#include "viewer/cli/point_options.h"

#include "common/command_line.h"
#include "viewer/scene/navigation.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

using station::cli::wholeWithin;
using station::cli::within;

void declarePointOptions(CLI::App& c, PointOptions& p) {
    auto* lon = c.add_option("--lon", p.lon, "longitude of the point (degrees east)")
                    ->type_name("LON")
                    ->expected(1)
                    ->check(within(-180, 180, "a longitude"));
    auto* lat = c.add_option("--lat", p.lat, "latitude of the point (degrees north)")
                    ->type_name("LAT")
                    ->expected(1)
                    ->check(within(-90, 90, "a latitude"));
    // The 0..4000 range is only a broad bound; the real picture bounds are checked in
    // pointOnPicture.
    auto* at = c.add_option("--at", p.at, "the point as a picture position X Y (with --centre)")
                   ->type_name("X Y")
                   ->expected(2)
                   ->check(wholeWithin(0, 4000, "a picture position"));
    lon->needs(lat);
    lat->needs(lon);
    at->excludes(lon)->excludes(lat);
}

// Registers a point subcommand with the window, rendering and overlay options. It removes --kind,
// --ihs and --slice so that the picture kind is fixed, makes --centre and --out optional, and
// returns the subcommand so the caller can add more.
CLI::App* addPointToolCommand(CLI::App& app, ShowOptions& show, PointOptions& point,
                              const std::string& name, const std::string& description,
                              const std::string& outWhat) {
    show.command = name;
    auto* c = app.add_subcommand(name, description);
    declareShowOptions(*c, show, kWindow | kRendering | kOverlays);
    for (const char* fixed : {"--kind", "--ihs", "--slice"}) c->remove_option(c->get_option(fixed));
    c->get_option("--centre")->required(false);
    c->get_option("--out")->required(false)->description(outWhat);
    declarePointOptions(*c, point);
    return c;
}

// Returns an exit code when the command must stop, and nullopt when the picture may be made.
std::optional<int> preparePoint(ShowOptions& show, const PointOptions& p, const char* command,
                                CommandRun& run) {
    if (p.byPlace()) {
        centreOnPoint(show, p.lon[0], p.lat[0]);
        // A file that cannot be read is left for the picture to refuse with its own words.
        if (const auto header = readNativeHeader(show.file);
            header && !nav::geoToVisIr(p.lon[0], p.lat[0], {header->p95}))
            return fail(run.err, "the point is not on the Earth's disk");
        return std::nullopt;
    }
    if (p.at.empty()) return usage(run.err, command, "give the point as --lon LON --lat LAT or --at X Y");
    // --at is a position on the picture that --centre describes, so without a centre there is no
    // picture to place it on.
    if (!show.picture.hasCentre())
        return usage(run.err, command, "--at X Y needs the picture's --centre LON LAT");
    return std::nullopt;
}

station::Result<display::PicturePoint> pointOnPicture(Viewer& v, const PointOptions& p) {
    using R = station::Result<display::PicturePoint>;
    display::PicturePoint at{0, 0};
    if (p.byPlace()) {
        const auto q = display::picturePosition(v.overlayContext(), p.lon[0], p.lat[0]);
        if (!q) return R::failure("the point is not on the Earth's disk");
        at = *q;
    } else {
        at = {p.at[0], p.at[1]};
    }
    // Positions run from 0 to width-1 and 0 to height-1: on a 920-pixel-wide picture, x = 920 is
    // refused.
    if (at.x < 0 || at.y < 0 || at.x >= v.picture.width || at.y >= v.picture.height)
        return R::failure("the point lies outside the picture");
    // Even a position inside the picture is refused if it lies off the disk; for --at this is the
    // only disk check.
    if (!v.readtem(at.x, at.y).onDisk) return R::failure("the point is not on the Earth's disk");
    return at;
}

}  // namespace tesmar::cli
