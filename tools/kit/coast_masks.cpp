/*
 * Decides which VIS/IR and HRV grid positions the viewer's navigation places on the Earth's disk,
 * and draws coast polylines into a bit mask of a given layout. Each point is projected onto the
 * grid, marked, and joined to the point before when both projected and the step is short enough.
 */
#include "tools/kit/coast_masks.h"

#include <algorithm>
#include <cstdlib>

namespace kit {

namespace nav = tesmar::nav;

bool visIrCellOnDisk(int line, int column) {
    return nav::lintogeo(line, column, {}).has_value();
}

bool hrvCellOnDisk(int line, int column) {
    // As the viewer maps an HRV position to the VIS/IR cell under it.
    return nav::lintogeo(nav::hrvLineToVisIrLine(line), column / 3, {}).has_value();
}

std::optional<MaskCell> maskCellOf(const MaskGrid& grid, nav::GridPoint p) {
    const MaskCell c{grid.rowBase + grid.rowSign * p.line, grid.bitBase - p.column};
    if (c.row < 0 || c.row >= grid.size || c.bit < 0 || c.bit >= grid.size) return std::nullopt;
    return c;
}

BitMask rasteriseCoast(const std::vector<CoastLine>& lines, const MaskGrid& grid) {
    BitMask mask(grid.size, grid.size, !grid.coast);
    const auto mark = [&](int line, int column) {
        if (!grid.onDisk(line, column)) return;
        if (const auto c = maskCellOf(grid, {line, column})) mask.put(c->row, c->bit, grid.coast);
    };
    for (const auto& line : lines) {
        std::optional<nav::GridPoint> previous;
        for (const auto& p : line) {
            // Points are held in hundredths of a degree: 1234 means 12.34 degrees.
            const auto here = grid.project(p.lon / 100.0, p.lat / 100.0, {});
            if (here) {
                mark(here->line, here->column);
                if (previous &&
                    std::max(std::abs(here->line - previous->line),
                             std::abs(here->column - previous->column)) <= grid.longestStep)
                    forEachCellOnLine(previous->line, previous->column, here->line, here->column,
                                      mark);
            }
            // This runs even when the point did not project, so an unseen point breaks the line
            // and the next point is not joined across it.
            previous = here;
        }
    }
    return mask;
}

}  // namespace kit
