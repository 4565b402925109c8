#pragma once
// "Sentinel": a Sentinel-3 product drawn into the raster. The overview shows the whole frame
// shrunk by whole steps; Zoom in on it shows the full-resolution neighbourhood of the click.
// Raster rows 0..gsizev and columns 0..gsize are filled, turned round so that picture pixel
// (x, y) of the overview shows product row sR.y and column sC.x (black beyond the frame), and
// pixel (x, y) of the full view around overview position (X, Y) shows product row
// clamp(sR.Y + y - gsizev div 2, 0, R - 1) and column clamp(sC.X + x - gsize div 2, 0, C - 1).
// A plane holds OLCI's high byte of each value, or SLSTR's value scaled between the plane's
// extremes over the whole frame; a fill value is 0. OLCI pictures may carry coast points,
// white cells found through the product's own geolocation.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"
#include "viewer/display/picture_geometry.h"
#include "viewer/display/raster.h"
#include "viewer/missions/sentinel3_coast.h"
#include "viewer/missions/sentinel3_reader.h"

namespace tesmar::missions {

struct Sentinel3Request {
    std::filesystem::path product;  // the product directory
    std::array<int, 3> rgb{};       // band entries of red, green and blue
    bool coast = false;             // OLCI: the points of station/coast.txt
    std::filesystem::path station = ".";
    int contrast = 0;     // contrast level -2 .. 4 of the stretch
    bool stretch = true;  // off: the planes as they are
    std::chrono::milliseconds limit = formats::kDecodeLimit;  // per helper run
};

// The least and greatest value of a plane that is not the fill (none when every value is).
using PlaneExtremes = std::optional<std::pair<std::int64_t, std::int64_t>>;

// What an overview leaves for the full view of a click on it.
struct Sentinel3Source {
    Sentinel3Frame frame;
    bool extremesKnown = false;  // SLSTR: read over the whole frame
    std::array<PlaneExtremes, 3> extremes;
};

struct Sentinel3Picture {
    Sentinel3Source source;
    bool full = false;
    int prodnr = kSentinelOverviewProdnr;
    std::string title;
    std::optional<int> coastPoints;     // the points found; none when not asked
    display::PictureGeometry geometry;  // 921 x 741 over raster rows 0..gsizev, columns 0..gsize
    display::Image24 picture;
};

display::PictureGeometry sentinel3Geometry();

// The overview. The raster is cleared and written only once every file was read; a refusal
// (naming the file and why) leaves it as it was.
station::Result<Sentinel3Picture> sentinel3Overview(const Sentinel3Request& request,
                                                    display::Raster& g);

// Whether overview position (x, y) shows a pixel of the frame.
bool insideOverview(const Sentinel3Frame& frame, int x, int y);

// The full view around overview position (x, y). `overview` is the source an overview of the
// same directory and bands left (the frame and SLSTR's extremes are then not read again), or
// null. A position outside the overview is refused and the raster stays.
station::Result<Sentinel3Picture> sentinel3FullView(const Sentinel3Request& request,
                                                    const Sentinel3Source* overview, int x, int y,
                                                    display::Raster& g);

// A value's byte: OLCI the high byte of its 16 bits (a signed type's bits taken unsigned);
// SLSTR round((v - min) 255 / (max + 0.001 - min)) to even, within 0..255. A fill is 0.
std::uint8_t olciByte(const formats::NetcdfVariable& band, std::int32_t value);
std::uint8_t slstrByte(const formats::NetcdfVariable& band, const PlaneExtremes& extremes,
                       std::int32_t value);

}  // namespace tesmar::missions
