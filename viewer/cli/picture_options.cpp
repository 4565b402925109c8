/*
 * Turns the parsed picture options into viewer settings. declare registers only the groups a
 * command asks for and records them in `declared`. The apply methods then copy the values into a
 * Viewer: the window entries first, the rendering once the channel has set its own inversion, and
 * the zooms in the order given. finalPicture comes last, since it may replace the picture with a
 * projection and clear its marks and legend.
 */
#include "viewer/cli/picture_options.h"

#include "common/command_line.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

using station::cli::wholeWithin;
using station::cli::within;

// Range checks are attached here, so by the time any apply method runs, every value has already
// been checked against its bounds.
void PictureOptions::declare(CLI::App& command, unsigned groups) {
    declared = groups;
    if (groups & kChannels) {
        command
            .add_option("--channel", channel, "channel 1 to 12 (1 VIS0.6 ... 9 IR10.8 ... 12 HRV)")
            ->type_name("K")
            ->check(wholeWithin(1, 12, "a channel"));
        // The three values are kept as texts and each must lie in -12..12: 0 leaves that plane
        // empty and a negative number inverts it.
        command
            .add_option("--rgb", rgb,
                        "channels of the red, green and blue planes, -12 to 12 (0: none; a "
                        "negative number inverts "
                        "that colour)")
            ->type_name("R G B")
            ->expected(3)
            ->check(wholeWithin(-12, 12, "a channel"));
    }
    if (groups & kWindow) {
        // application_index binds each check to one position, so the first value is checked as a
        // longitude and the second as a latitude.
        command
            .add_option(
                "--centre", centre,
                "centre of the picture: longitude -180 to 180, latitude -90 to 90 (degrees)")
            ->type_name("LON LAT")
            ->expected(2)
            ->check(within(-180, 180, "a longitude").application_index(0))
            ->check(within(-90, 90, "a latitude").application_index(1));
        command.add_option("--scope", scope, "1 (every stored pixel) to 5 (every fifth)")
            ->type_name("N")
            ->capture_default_str()
            ->check(wholeWithin(1, 5, "a scope"));
        command
            .add_option("--size", size,
                        "picture size W H in pixels, 920 x 740 (the default) up to 1280 x 1024; "
                        "odd sizes are "
                        "made even")
            ->type_name("W H")
            ->expected(2)
            ->check(wholeWithin(kMinWidth, kMaxWidth, "a picture width").application_index(0))
            ->check(wholeWithin(kMinHeight, kMaxHeight, "a picture height").application_index(1));
    }
    if (groups & kRendering) {
        // Each pair of opposite flags excludes its partner, so one command line cannot both ask
        // for something and refuse it.
        auto* stretch = command.add_flag("--stretch", stretchAsked,
                                         "stretch the contrast automatically (the default)");
        command.add_flag("--no-stretch", noStretch, "no automatic stretch")->excludes(stretch);
        auto* inv = command.add_flag("--inverted", inverted, "cold (or dark) is white");
        command.add_flag("--not-inverted", notInverted, "infrared drawn warm-white")->excludes(inv);
    }
    if (groups & kOverlays) {
        command.add_flag("--coast", coast, "burn in the coast mask");
        command.add_flag("--towns", towns, "draw the towns of the station directory");
        command.add_flag("--water", water, "draw the water bounds of the station directory");
    }
    // Each repeat of --zoom appends one X Y pair. The bounds are those of the largest picture,
    // 0..1279 and 0..1023; whether the position fits the actual picture is left to the viewer's
    // zoom.
    if (groups & kZoom) {
        command
            .add_option("--zoom", zooms,
                        "zoom in twice around picture position X Y (repeatable, up to 8 times)")
            ->type_name("X Y")
            ->check(wholeWithin(0, kMaxWidth - 1, "a picture column").application_index(0))
            ->check(wholeWithin(0, kMaxHeight - 1, "a picture row").application_index(1));
    }
    if (groups & kRemap) {
        auto* merc = command.add_option(
            "--mercator", mercator,
            "remap into Mercator between the corners WEST NORTH EAST SOUTH (degrees)");
        merc->expected(4)->type_name("W N E S");
        auto* pol = command.add_option(
            "--polar", polar,
            "remap into north polar stereographic: WEST NORTH EAST SOUTH LON0 LAT0");
        pol->expected(6)->type_name("W N E S LON0 LAT0");
        // For both remaps, positions 0 and 2 (west, east) are longitudes and positions 1 and 3
        // (north, south) are latitudes; --polar also checks its LON0 LAT0 at positions 4 and 5.
        for (auto* o : {merc, pol}) {
            for (std::size_t i : {0u, 2u})
                o->check(within(-180, 180, "a longitude").application_index(i));
            for (std::size_t i : {1u, 3u})
                o->check(within(-90, 90, "a latitude").application_index(i));
        }
        pol->check(within(-180, 180, "a longitude").application_index(4));
        pol->check(within(-90, 90, "a latitude").application_index(5));
        // The exclusion means at most one remap is ever requested.
        merc->excludes(pol);
        command.add_flag("--plate-carree", plateCarree, "equal latitude steps instead of Mercator");
        command.add_flag("--one-to-one", oneToOne, "adjust the corners to equal scales");
    }
}

// Only the entries that were given overwrite the viewer's controls; scope is always applied
// because it has a default of 1.
void PictureOptions::applyWindow(Viewer& v) const {
    auto& c = v.controls;
    if (hasChannel()) c.channel = channel;
    if (hasRgb()) {
        c.red = rgb[0];
        c.green = rgb[1];
        c.blue = rgb[2];
    }
    if (hasCentre()) {
        c.lon = centre[0];
        c.lat = centre[1];
    }
    // Maps scope 1..5 onto slider 5..1: --scope 1 gives slider 5, and --scope 5 gives slider 1.
    c.scopeSlider = 6 - scope;
    if (size.size() == 2) {
        // The desktop makes its picture control an even number of pixels in both directions.
        v.gsize = size[0] / 2 * 2;
        v.gsizev = size[1] / 2 * 2;
    }
}

void PictureOptions::applyRendering(Viewer& v) const {
    auto& c = v.controls;
    if (declared & kRendering) {
        // Automatic stretch is on unless --no-stretch was given; inversion is changed only when a
        // flag asks, so otherwise the channel's own inversion stays.
        c.automaticStretch = !noStretch;
        if (inverted) c.inverted = true;
        if (notInverted) c.inverted = false;
    }
    if (declared & kOverlays) {
        // When overlays are declared, each one is set from its flag, so an overlay that was not
        // asked for is switched off.
        c.coastLines = coast;
        c.towns = towns;
        c.waterBounds = water;
    }
}

// Each zoom first sets the click position and then zooms, so every later position refers to the
// picture left by the earlier zooms. The first failure stops the loop, and the zooms already made
// stay applied.
bool PictureOptions::applyZooms(Viewer& v, std::string& why) const {
    for (const auto& [x, y] : zooms) {
        v.clickposx = x;
        v.clickposy = y;
        if (!v.zoomin()) {
            why =
                "the picture could not be zoomed at " + std::to_string(x) + " " + std::to_string(y);
            return false;
        }
    }
    return true;
}

std::optional<display::Image24> PictureOptions::finalPicture(Viewer& v, std::string& why) const {
    // With no remap asked for, the viewer's own picture is returned.
    if (mercator.empty() && polar.empty()) return v.picture;
    const auto& n = mercator.empty() ? polar : mercator;
    display::RemapRequest request;
    // The corners are typed as W N E S but passed as east, south, west, north: --mercator -10 60
    // 30 35 gives {30, 35, -10, 60}.
    request.corners = {n[2], n[3], n[0], n[1]};
    request.polar = !polar.empty();
    if (request.polar) {
        request.lon0 = n[4];
        request.lat0 = n[5];
    }
    request.plateCarree = plateCarree;
    request.oneToOne = oneToOne;
    if (!v.remapPicture(request)) {
        why = "the picture could not be remapped";
        return std::nullopt;
    }
    // Towns and coasts placed on the main picture do not fit the projection.
    v.marks.clear();
    v.legend.clear();
    // The projection made by remapPicture replaces the picture.
    return v.projection;
}

}  // namespace tesmar::cli
