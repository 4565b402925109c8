/*
 * Reads the raw counts of the chosen channels under a rectangle of the shown VIS/IR picture. It
 * rejects absent channels, HRV pictures and zoomed pictures, then clips the rectangle to the
 * picture. Each column is mapped to a stored pixel once; each row is then mapped to a stored line,
 * and every channel's packed record for that line is unpacked cell by cell. Cells whose pixel
 * falls outside the stored columns stay 0.
 */
#include "viewer/analysis/cell_counts.h"

#include <algorithm>

#include "common/unpack10.h"
#include "viewer/display/picture_fill.h"
#include "viewer/scene/line_reader.h"

namespace tesmar::analysis {

station::Result<CellCounts> readCellCounts(const display::OverlayContext& ctx,
                                           const std::vector<int>& channels, int x0, int y0,
                                           int x1, int y1) {
    using R = station::Result<CellCounts>;
    const auto& s = ctx.scene;
    for (const int channel : channels)
        if (channel < 1 || channel > 11 || !s.channelPresent(channel))
            return R::failure("channel " + std::to_string(channel) + " is not in this file");
    if (ctx.hrv) return R::failure("an HRV picture has no cells of the VIS/IR grid");
    if (ctx.zoom && ctx.zoom->depth() > 0)
        return R::failure("a zoomed picture's pixels are not the file's cells");
    const auto& geo = ctx.geometry;
    CellCounts out;
    out.channels = channels;
    out.counts.resize(channels.size());
    // Clips to the picture. For example, x0 = -5 and x1 = 20 on a picture 10 wide give x0 0 and
    // width 10, while x1 below x0 gives width 0.
    out.x0 = std::max(0, x0);
    out.y0 = std::max(0, y0);
    out.width = std::max(0, std::min(x1, geo.width - 1) - out.x0 + 1);
    out.height = std::max(0, std::min(y1, geo.height - 1) - out.y0 + 1);
    // An empty rectangle returns before the file is opened, with empty count vectors.
    if (out.width == 0 || out.height == 0) return out;
    auto reader = LineReader::open(s);
    if (!reader) return R::failure(reader.error());
    const auto cells = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    for (auto& c : out.counts) c.assign(cells, 0);
    const auto map = display::cellMapping(ctx.window);
    // The record's pixel under each column, once for all rows.
    std::vector<int> pixels(static_cast<std::size_t>(out.width));
    // The column-to-pixel mapping is the same for every row, so it is computed once here.
    for (int x = 0; x < out.width; ++x)
        pixels[static_cast<std::size_t>(x)] = map.storedPixel(geo.rasterCol(out.x0 + x));
    for (int y = 0; y < out.height; ++y) {
        const int line = map.storedLine(geo.rasterRow(out.y0 + y));
        const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width);
        for (std::size_t k = 0; k < channels.size(); ++k) {
            // Reads one packed record for each channel on each row.
            const auto record = reader->packedVisIr(channels[k], line);
            for (int x = 0; x < out.width; ++x) {
                const int p = pixels[static_cast<std::size_t>(x)];
                // A mapped pixel outside the stored record keeps its count of 0.
                if (p >= 0 && p < s.visir_columns)
                    out.counts[k][row + static_cast<std::size_t>(x)] =
                        station::unpackPixel(record, static_cast<std::size_t>(p));
            }
        }
    }
    // Carries the reader's incomplete flag into the result.
    out.incomplete = reader->incomplete();
    return out;
}

}  // namespace tesmar::analysis
