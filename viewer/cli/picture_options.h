#pragma once
// The picture options every picture command shares: which channels, the window (centre, scope,
// size), the rendering (stretch, inversion), the overlays, zoom and remapping. A command
// declares the groups it applies and only those, so no option is ever accepted and then
// ignored.

#include <CLI/CLI.hpp>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "viewer/display/raster.h"

namespace tesmar {
class Viewer;
}

namespace tesmar::cli {

enum PictureGroup : unsigned {
    kChannels = 1u << 0,   // --channel K, --rgb R G B
    kWindow = 1u << 1,     // --centre LON LAT, --scope N, --size W H
    kRendering = 1u << 2,  // --stretch/--no-stretch, --inverted/--not-inverted
    kOverlays = 1u << 3,   // --coast, --towns, --water
    kZoom = 1u << 4,       // --zoom X Y ...
    kRemap = 1u << 5,      // --mercator | --polar, --plate-carree, --one-to-one
};

// The display sizes of the desktop: 920 x 740 up to 1280 x 1024.
inline constexpr int kMinWidth = 920, kMaxWidth = 1280, kMinHeight = 740, kMaxHeight = 1024;

struct PictureOptions {
    // Texts as typed (checked as numbers when parsed): the viewer's entries take texts.
    std::string channel;
    std::vector<std::string> rgb;
    std::vector<std::string> centre;
    int scope = 1;
    std::vector<int> size;
    bool stretchAsked = false, noStretch = false;
    bool inverted = false, notInverted = false;
    bool coast = false, towns = false, water = false;
    std::vector<std::pair<int, int>> zooms;
    std::vector<double> mercator, polar;
    bool plateCarree = false, oneToOne = false;
    unsigned declared = 0;  // the groups the command declared

    // Declares the options of `groups` on `command`.
    void declare(CLI::App& command, unsigned groups);

    bool hasChannel() const { return !channel.empty(); }
    bool hasRgb() const { return rgb.size() == 3; }
    bool hasCentre() const { return centre.size() == 2; }
    std::array<std::string, 3> rgbTexts() const { return {rgb[0], rgb[1], rgb[2]}; }

    // The entries and the display size into the viewer (after its start-up): channel, boxes,
    // centre, scope and size. The scope slider runs the other way (5 is every pixel).
    void applyWindow(Viewer& v) const;
    // The rendering and overlay choices of the declared groups, after the channel has set its
    // own inversion.
    void applyRendering(Viewer& v) const;
    // The zooms, in order, around their picture positions; false with `why` when one fails.
    bool applyZooms(Viewer& v, std::string& why) const;
    // The remapped picture when --mercator or --polar was given (the marks placed on the
    // unprojected picture are dropped), else the picture itself; nothing with `why` on failure.
    std::optional<display::Image24> finalPicture(Viewer& v, std::string& why) const;
};

}  // namespace tesmar::cli
