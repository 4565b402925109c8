#pragma once
// The dust retrieval over a square of display points around a click: every point is an
// independent retrieval (area finite differences), run on two workers, each point drawing from
// an engine seeded by its own position, so the result does not depend on the order. Accepted
// pixels come back with their paint colour (the picture layer paints them) and the lines of
// results_dust.txt.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/analysis/dust_retrieval.h"
#include "viewer/display/raster.h"

namespace tesmar::analysis {

struct DustAreaRequest {
    int x = 0, y = 0;  // the clicked display point
    int reach = 2;     // the slider, 1 to 10: display offsets -5 reach to 5 reach in x and y
    DustSettings settings;
    std::uint64_t seed = 1;  // the run's seed; each point's engine is pieceSeed(seed, x, y)
    int workers = 2;
};

// The full-disk grid position under a display point (numbered as `tesmar value` numbers it),
// or nothing when the point is not on the picture. Called on the caller's thread only.
using DustDisplayToGrid = std::function<std::optional<nav::GridPoint>(int x, int y)>;
// Points done so far of all; called on the caller's thread.
using DustProgress = std::function<void(int done, int total)>;

// An accepted pixel: its display point, class, values and colour.
struct DustPaintedPixel {
    int x = 0, y = 0;
    int code = 0;
    double th = 0.0, td = 0.0, tg = 0.0, ba = 0.0;
    DustRgb colour;
};

struct DustAreaResult {
    int points = 0;      // (10 reach + 1) squared
    int computed = 0;    // retrievals run
    int offPicture = 0;  // display points not on the picture (or over no stored pixel)
    int offDisk = 0;     // on the picture but off the Earth's disk
    int written = 0;     // lines of results_dust.txt
    std::vector<DustPaintedPixel> pixels;  // in the order of the points (x, then y)
    std::vector<std::string> lines;        // results_dust.txt, one line each
    // The text the picture's hint is left with: that of the last point which failed (no dust,
    // unusable, no convergence); empty when none did.
    std::string hint;
    // The last point computed: the settings window's charts show its fit.
    std::optional<DustResult> last;
    bool incomplete = false;  // a box reached past the end of a short file
};

// Runs the area. Fails only when the scene cannot be read at all (file, channels, time).
station::Result<DustAreaResult> runDustArea(const NativeScene& scene,
                                            const DustAreaRequest& request,
                                            const DustDisplayToGrid& displayToGrid,
                                            const DustProgress& progress = {});

// Whether an area pixel of this result is painted (codes 1, 3, 5, 6, 8, 10) and written
// (codes 1, 3, 5, 6, 8 with TH above 0.14).
bool dustPainted(const DustResult& r);
bool dustWritten(const DustResult& r);
// Its colour: by thickness green, yellow, red, blue at TH 0.91, 2.03, 4.37; by height TG - TD
// green, yellow, red, black at 7, 10, 13 K.
DustRgb dustPaintColour(const DustResult& r, bool byThickness);
// Its line of results_dust.txt: TH, TG - TD, 1000 BA, T7 - T9, 100 x scattering, T7 - T10,
// T9 - T10, each with two decimals and a point, three blanks apart.
std::string dustResultLine(const DustResult& r);

// Paints the accepted pixels of an area into the picture it was computed on, each one display
// point in its colour; points outside the picture are passed over.
void paintDustPixels(display::Image24& picture, const std::vector<DustPaintedPixel>& pixels);

// Writes `lines` as results_dust.txt in the station directory (a temporary name, then renamed);
// gives the path.
station::Result<std::filesystem::path> writeDustResults(const std::filesystem::path& stationDir,
                                                        const std::vector<std::string>& lines);

}  // namespace tesmar::analysis
