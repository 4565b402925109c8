/*
 * Finds the raster cells that show coast points. CellGeolocation keeps, for each cell, a position
 * in hundredths of a degree and the running extremes of those positions. SpiralIndex sorts the
 * interior cells that have a position by a key made from both coordinates div 3. Its find takes,
 * among the cells that share a point's key, the one of lowest spiral rank from the start, which is
 * the cell spiralSearch's walk would meet first. locateCoastPoints builds the index once the
 * geolocation is filled and starts each search at the previous find.
 */
#include "viewer/missions/sentinel3_coast.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "viewer/display/overlay_files.h"

namespace tesmar::missions {

namespace {

bool interior(RasterCell c) {
    return c.row > 0 && c.row < kSentinelGsizev && c.column > 0 && c.column < kSentinelGsize;
}

// Division truncates towards zero, as the key has always been taken.
std::uint64_t keyOf(CoastPoint p) {
    // The longitude quotient goes in the upper 32 bits and the latitude quotient in the lower. The
    // unsigned cast keeps a negative quotient's bits, so two keys are equal exactly when both
    // quotients are, which is the test cellMatches makes. Example: lat -5 gives -1, a low word of
    // 0xFFFFFFFF.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.lon / 3)) << 32 |
           static_cast<std::uint32_t>(p.lat / 3);
}

// The corner the spiral reaches after its m-th pair of legs, on both axes: 0, 1, -1, 2, -2, ...
long corner(long m) {
    return m % 2 ? (m + 1) / 2 : -m / 2;
}

}  // namespace

CellGeolocation::CellGeolocation()
    : cells_(static_cast<std::size_t>(kRows) * kColumns), known_(cells_.size(), 0) {}

void CellGeolocation::set(RasterCell c, int lon, int lat) {
    cells_[index(c)] = {lon, lat};
    known_[index(c)] = 1;
    extremes_.lonMin = std::min(extremes_.lonMin, lon);
    extremes_.lonMax = std::max(extremes_.lonMax, lon);
    extremes_.latMin = std::min(extremes_.latMin, lat);
    extremes_.latMax = std::max(extremes_.latMax, lat);
}

bool cellMatches(const CellGeolocation& g, RasterCell c, CoastPoint p) {
    if (!interior(c) || !g.has(c)) return false;
    const auto at = g.at(c);
    return at.lon / 3 == p.lon / 3 && at.lat / 3 == p.lat / 3;
}

// Pair m of legs (legs 2m - 1 and 2m) has legs of m cells, towards increasing row and column
// when m is odd. Its first leg runs along the rows in column corner(m - 1); its second along
// the columns in row corner(m). A cell lies on exactly one leg.
SpiralPlace spiralPlace(long rowOffset, long columnOffset) {
    if (rowOffset == 0 && columnOffset == 0) return {0, 0};
    {
        // On a rows leg the column is corner(m - 1), so m comes from inverting corner on the
        // column offset: 2 gives m - 1 = 3, and -2 gives m - 1 = 4. t is the cell's step along the
        // leg, negated on the even pairs that run backwards, counted after the (m - 1) m cells of
        // the earlier pairs.
        const long m = (columnOffset > 0 ? 2 * columnOffset - 1 : -2 * columnOffset) + 1;
        const long t = (rowOffset - corner(m - 1)) * (m % 2 ? 1 : -1);
        if (t >= 1 && t <= m) return {(m - 1) * m + t, 2 * m - 1};
    }
    // Otherwise the cell is on the columns leg in row corner(m), after the m cells of this pair's
    // rows leg. Example: offset (1, 1) fails the test above with t = 0, then gets m = 1 and t = 1,
    // so rank 2 on leg 2.
    const long m = rowOffset > 0 ? 2 * rowOffset - 1 : -2 * rowOffset;
    const long t = (columnOffset - corner(m - 1)) * (m % 2 ? 1 : -1);
    return {m * m + t, 2 * m};
}

std::optional<RasterCell> spiralSearch(const CellGeolocation& g, RasterCell start, CoastPoint p,
                                       int legs) {
    RasterCell c = start;
    if (cellMatches(g, c, p)) return c;
    int direction = 1;
    for (int leg = 1, length = 1; leg <= legs; ++leg) {
        const bool alongRows = leg % 2 == 1;
        for (int k = 0; k < length; ++k) {
            (alongRows ? c.row : c.column) += direction;
            if (cellMatches(g, c, p)) return c;
        }
        // A columns leg ends a pair; the next pair is one cell longer and runs the other way.
        if (!alongRows) {
            ++length;
            direction = -direction;
        }
    }
    return std::nullopt;
}

SpiralIndex::SpiralIndex(const CellGeolocation& g) {
    for (int row = 1; row < kSentinelGsizev; ++row)
        for (int column = 1; column < kSentinelGsize; ++column) {
            const RasterCell c{row, column};
            if (g.has(c))
                cells_.emplace_back(keyOf(g.at(c)), static_cast<std::uint32_t>(
                                                        row * CellGeolocation::kColumns + column));
        }
    std::sort(cells_.begin(), cells_.end());
}

std::optional<RasterCell> SpiralIndex::find(RasterCell start, CoastPoint p, int legs) const {
    const auto key = keyOf(p);
    auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair{key, std::uint32_t{0}});
    std::optional<RasterCell> best;
    long bestRank = 0;
    for (; it != cells_.end() && it->first == key; ++it) {
        const RasterCell c{static_cast<int>(it->second / CellGeolocation::kColumns),
                           static_cast<int>(it->second % CellGeolocation::kColumns)};
        const auto place = spiralPlace(c.row - start.row, c.column - start.column);
        // Distinct cells have distinct ranks, so the least rank left is the one cell the walk
        // would meet first, whatever order the index lists them in.
        if (place.leg > legs || (best && place.rank >= bestRank)) continue;
        best = c;
        bestRank = place.rank;
    }
    return best;
}

station::Result<std::vector<CoastPoint>> readSentinelCoast(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return station::Result<std::vector<CoastPoint>>::failure(file.string() +
                                                                 ": cannot be read");
    std::vector<CoastPoint> points;
    for (const auto& line : display::readCoastPolylines(file))
        for (const auto& p : line)
            points.push_back({static_cast<int>(std::lround(p.lon * 100)),
                              static_cast<int>(std::lround(p.lat * 100))});
    return points;
}

std::vector<RasterCell> locateCoastPoints(const CellGeolocation& g,
                                          std::span<const CoastPoint> points) {
    std::vector<RasterCell> found;
    const auto& e = g.extremes();
    const SpiralIndex index(g);
    // The first search starts at row 246, column 306; a point that is not found leaves from
    // unchanged.
    RasterCell from{kSentinelGsizev / 3, kSentinelGsize / 3};
    for (const auto& p : points) {
        // With no located cell the extremes stay at 40000 and -40000, so no point passes and the
        // result is empty.
        if (!(p.lon > e.lonMin && p.lon < e.lonMax && p.lat > e.latMin && p.lat < e.latMax))
            continue;
        if (const auto c = index.find(from, p)) {
            found.push_back(*c);
            from = *c;
        }
    }
    return found;
}

}  // namespace tesmar::missions
