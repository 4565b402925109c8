#pragma once
// The counts stored under the cells of the picture on screen, for tools that compute with
// the file's values rather than the picture's bytes (which stretch and inversion change).

#include <cstdint>
#include <vector>

#include "common/result.h"
#include "viewer/display/overlays.h"

namespace tesmar::analysis {

struct CellCounts {
    int x0 = 0, y0 = 0;          // picture position of the first cell read
    int width = 0, height = 0;   // cells read
    std::vector<int> channels;   // in the order asked
    std::vector<std::vector<std::uint16_t>> counts;  // per channel, row after row
    bool incomplete = false;     // the file ended early: the missing lines read 0

    bool holds(int x, int y) const {
        return x >= x0 && y >= y0 && x < x0 + width && y < y0 + height;
    }
    // The count of channel `channels[k]` under picture pixel (x, y), which it holds.
    std::uint16_t at(std::size_t k, int x, int y) const {
        return counts[k][static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x - x0)];
    }
};

// The VIS/IR counts of `channels` under the picture cells from (x0, y0) to (x1, y1), clipped
// to the picture. Refused for a channel the file lacks, an HRV picture and a zoomed one (their
// cells are not the VIS/IR grid's).
station::Result<CellCounts> readCellCounts(const display::OverlayContext& ctx,
                                           const std::vector<int>& channels, int x0, int y0,
                                           int x1, int y1);

}  // namespace tesmar::analysis
