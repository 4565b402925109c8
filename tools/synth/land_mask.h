#pragma once
// Land and sea of the synthetic Earth. Taken from the GSHHG shorelines (a grid `gmt
// grdlandmask` makes at build time, with the coast lines' resolution and smallest feature, so
// the station kit's coasts lie on the land edges of the synthetic pictures); from hand-drawn
// outlines when the build has no such grid and beyond its edges.

#include <filesystem>
#include <optional>
#include <string>

#include "tools/synth/shoreline_grid.h"

namespace synth {

enum class Surface : unsigned char { Sea, Land, Desert, Ice };

// The class of a point (degrees) that is land or sea: polar ice, and the great deserts from
// latitude and longitude boxes.
Surface classify(bool land, double lon, double lat);

class LandMask {
  public:
    // The hand-drawn outlines alone.
    LandMask() = default;
    // The shoreline grid at `grid`; the outlines alone when it is missing or unreadable.
    explicit LandMask(const std::filesystem::path& grid);

    // The grid the build made, read once; the outlines alone in a build without it.
    static const LandMask& standard();
    // Where the build put its grid; empty when it had no gmt to make one.
    static std::optional<std::filesystem::path> builtGrid();

    bool fromShorelines() const { return grid_.has_value(); }
    // Where the land comes from, or why the outlines stand in.
    const std::string& source() const { return source_; }

    // Surface at a point (degrees).
    Surface at(double lon, double lat) const;

  private:
    std::optional<ShorelineGrid> grid_;
    std::string source_ = "hand-drawn outlines";
};

// LandMask::standard().at(lon, lat).
Surface surfaceAt(double lon, double lat);

}  // namespace synth
