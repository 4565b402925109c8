#pragma once
// The two-satellite anaglyphs: the real parallax between MSG at 0 degrees and Meteosat-7 over
// the Indian Ocean. MSG comes from the Native file of the slot 30 minutes before the loaded
// scene, Meteosat-7 from its segments of the slot 15 minutes before, looked up pixel by pixel
// through its family's mapping so that the picture and the lookup agree to the line.
//
// Red holds MSG, green Meteosat-7; blue a second MSG channel (visible) or a constant
// (infrared). The picture covers the loaded scene's window, which the older file must hold.

#include <filesystem>
#include <string>
#include <vector>

#include "viewer/display/raster.h"
#include "viewer/scene/data_window.h"
#include "viewer/scene/native_scene.h"
#include "viewer/scene/navigation.h"

namespace tesmar::missions {

// Where the sources of the anaglyphs of scene slot `bsc` are, under station directory `cdo`.
struct TwoSatelliteSources {
    std::string t15, t30;
    std::filesystem::path msgSource;     // nats/<t30>.nat
    std::filesystem::path meteosat7Dir;  // <t15>_5
    std::string reason;                  // why there is no anaglyph of this slot; empty when there is
};
// Only slots at minutes 15 and 45 (the twelfth character "5"), whose t15 falls on a
// Meteosat-7 half hour, have one; and only when both sources are there.
TwoSatelliteSources twoSatelliteSources(const std::filesystem::path& cdo, const std::string& bsc);

// The file name of segment k (1 .. 10 visible, 1 .. 5 infrared) of the Meteosat-7 image of
// slot `t15`, as the reception processor leaves it decompressed.
std::string meteosat7SegmentName(bool visible, int k, const std::string& t15);

// The channel the anaglyph's red plane is made of: the entry, or its default (2 visible,
// 9 infrared) when it is above 11.
int twoSatelliteRedChannel(bool visible, int entry);

struct TwoSatelliteRequest {
    bool visible = true;
    int channel = 2;                    // MSG channel of the red plane
    NativeScene source;                 // the file of 30 minutes before, its own facts
    DataWindow window;                  // the loaded scene's window, in its stored lines
    int sol = 0, eac = 0;               // the loaded scene's offsets (window to grid)
    nav::Context nav;                   // the loaded scene's navigation
    std::filesystem::path meteosat7Dir;
    std::string t15;
};

struct TwoSatelliteResult {
    bool drawn = false;
    std::string error;                  // why nothing was drawn
    std::vector<int> missingSegments;   // Meteosat-7 segments absent or short (read as zeros)
    bool complete() const { return missingSegments.empty(); }
    int rows = 0, columns = 0;
    // The visible anaglyph's stretch: the extremes of red and green it spread over 0 .. 255.
    bool stretched = false;
    double minRed = 256.1, maxRed = -0.1, minGreen = 256.1, maxGreen = -0.1;
};

// Clears the window's cells of the three planes and draws the anaglyph into them. Refused,
// with nothing drawn, when the source lacks a channel, does not hold the window or ends early,
// or (visible only) a Meteosat-7 segment is missing. A missing infrared segment reads as
// zeros and is listed.
TwoSatelliteResult drawTwoSatelliteAnaglyph(const TwoSatelliteRequest& request, display::Raster& g);

}  // namespace tesmar::missions
