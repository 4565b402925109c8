#pragma once
// "Mapa mundi": the viewing weights of a run over the world in seven colour classes, either
// classes of about equal size from a histogram of the weights or fixed limits, and love.txt,
// each coast point's weight before its line.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "viewer/analysis/orbit_coast.h"
#include "viewer/analysis/orbit_view.h"
#include "viewer/display/overlays.h"

namespace tesmar::analysis {

using OrbitLimits = std::array<double, 7>;

// The upper limits of the seven classes: each class takes about a seventh of the points,
// found on a histogram of 41 bins up to the largest weight. Limits the points do not reach
// stay 0.
OrbitLimits orbitClassLimits(std::span<const double> love, double lovema);

// The colours of the classes, black to blue, and the colour of a weight.
extern const std::array<display::Rgb, 7> kOrbitClassColours;
display::Rgb orbitClassColour(double weight, const OrbitLimits& limits, bool fixedSteps);

struct OrbitMap {
    OrbitLimits limits{};
    std::vector<display::Rgb> colours;  // per coast point
    std::string loveText;               // the lines of love.txt
};
OrbitMap mapaMundi(const OrbitRun& run, const std::vector<OrbitCoastPoint>& coast, bool fixedSteps);

// A panel's text of a limit: two decimals of its three significant digits.
std::string limitText(double limit);

}  // namespace tesmar::analysis
