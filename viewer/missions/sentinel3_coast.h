#pragma once
// Coast points on a Sentinel-3 picture. The product has no navigation of its own but a
// longitude and latitude per pixel, so each raster cell keeps those of the pixel it shows, and
// each coast point is looked for among the cells by a square spiral that starts where the
// previous point was found: a coast is a line, so the next point is almost always near.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "common/result.h"
#include "viewer/missions/sentinel3_product.h"

namespace tesmar::missions {

// A raster cell: row 0..gsizev, column 0..gsize, as the picture geometry maps them.
struct RasterCell {
    int row = 0, column = 0;
    bool operator==(const RasterCell&) const = default;
};

// A point in hundredths of a degree.
struct CoastPoint {
    int lon = 0, lat = 0;
};

// Longitude and latitude, in hundredths of a degree, of the product pixel each raster cell
// shows; a cell that shows none (outside the frame, a geolocation fill) has none.
class CellGeolocation {
  public:
    static constexpr int kRows = kSentinelGsizev + 1, kColumns = kSentinelGsize + 1;
    CellGeolocation();

    void set(RasterCell c, int lon, int lat);
    bool has(RasterCell c) const { return known_[index(c)] != 0; }
    CoastPoint at(RasterCell c) const { return cells_[index(c)]; }

    // The least and greatest longitude and latitude of the cells that have them.
    struct Extremes {
        int lonMin = 40000, lonMax = -40000, latMin = 40000, latMax = -40000;
    };
    const Extremes& extremes() const { return extremes_; }

  private:
    static std::size_t index(RasterCell c) {
        return static_cast<std::size_t>(c.row) * kColumns + static_cast<std::size_t>(c.column);
    }
    std::vector<CoastPoint> cells_;
    std::vector<std::uint8_t> known_;
    Extremes extremes_;
};

// A cell matches a point when it lies inside the raster's border (0 < row < gsizev,
// 0 < column < gsize) and its longitude div 3 and latitude div 3 are the point's.
bool cellMatches(const CellGeolocation& g, RasterCell c, CoastPoint p);

// The spiral: legs of 1, 1, 2, 2, 3, 3, ... cells, alternately along the rows and along the
// columns, the first two towards increasing row and column, turning back after every two
// legs. The start cell is visited first (rank 0); a point not found within this many legs is
// dropped.
inline constexpr int kSpiralLegs = 3 * kSentinelGsize;

// The place of the cell (start + offset) in the spiral's order, and the leg that reaches it
// (0 for the start).
struct SpiralPlace {
    long rank = 0;
    long leg = 0;
};
SpiralPlace spiralPlace(long rowOffset, long columnOffset);

// The spiral walked cell by cell: the first matching cell, if any within `legs` legs.
std::optional<RasterCell> spiralSearch(const CellGeolocation& g, RasterCell start, CoastPoint p,
                                       int legs = kSpiralLegs);

// The same answer from an index of the matching cells by key: of the cells whose key is the
// point's, the one the spiral reaches first.
class SpiralIndex {
  public:
    explicit SpiralIndex(const CellGeolocation& g);
    std::optional<RasterCell> find(RasterCell start, CoastPoint p, int legs = kSpiralLegs) const;

  private:
    std::vector<std::pair<std::uint64_t, std::uint32_t>> cells_;  // key, cell; sorted
};

// The points of coast.txt in file order (the first line skipped, lines holding ">" skipped);
// refused when the file cannot be read.
station::Result<std::vector<CoastPoint>> readSentinelCoast(const std::filesystem::path& file);

// The cells of the points that lie strictly inside the cells' longitude and latitude extremes,
// found in file order, each search starting at the previous find (at first at gsizev div 3,
// gsize div 3). A point found twice in one cell is listed twice.
std::vector<RasterCell> locateCoastPoints(const CellGeolocation& g,
                                          std::span<const CoastPoint> points);

}  // namespace tesmar::missions
