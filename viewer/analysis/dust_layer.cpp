#include "viewer/analysis/dust_layer.h"

#include <cmath>
#include <limits>

#include "viewer/scene/calibration.h"
#include "viewer/scene/navigation.h"

namespace tesmar::analysis {

namespace {

// How many of the draws 0..999 give k / 1000 < limit: the draw is then compared as a whole
// number, with exactly the outcome of the division.
int drawsBelow(double limit) {
    int n = 0;
    while (n < 1000 && n / 1000.0 < limit) ++n;
    return n;
}

// The walk's inner loop compares the engine's raw 53 bits instead of converting each to a
// thousandth: thousandth() < n exactly when those bits lie below the first value whose
// thousandth is n (found by bisection, as the conversion only grows with the bits).
std::uint64_t bitsBelowThousandth(int n) {
    if (n <= 0) return 0;
    if (n >= 1000) return std::uint64_t{1} << 53;
    const auto thousandthOf = [](std::uint64_t bits) {
        return static_cast<int>(static_cast<double>(bits) * 0x1.0p-53 * 1000.0);
    };
    std::uint64_t low = 0, high = std::uint64_t{1} << 53;  // thousandthOf(low) < n <= at high
    while (high - low > 1) {
        const std::uint64_t mid = low + (high - low) / 2;
        (thousandthOf(mid) < n ? low : high) = mid;
    }
    return high;
}

}  // namespace

double dustWavelength(int channel) {
    switch (channel) {
        case 7:
            return 8.7e-6;
        case 9:
            return 10.8e-6;
        case 10:
            return 12.0e-6;
        default:
            return 0.0;
    }
}

std::optional<int> dustLayerSteps(double thickness) {
    if (!(thickness >= 0.0 && thickness <= kDustMaxWalkThickness)) return std::nullopt;
    return nav::roundHalfEven(kDustStepsPerThickness * thickness);
}

LayerWalk walkLayer(int steps, const LayerCoefficients& c, FastRandom& random) {
    const double scatter = c.scattering / kDustStepsPerThickness;
    const std::uint64_t turns = bitsBelowThousandth(drawsBelow(scatter));
    const std::uint64_t ends =
        bitsBelowThousandth(drawsBelow(scatter + c.absorption / kDustStepsPerThickness));
    LayerWalk walk;
    walk.layers = steps;
    for (int photon = 0; photon < kDustPhotons; ++photon) {
        int level = 1, direction = 1;
        bool absorbed = false;
        while (level >= 1 && level <= steps) {
            const std::uint64_t k = random.next() >> 11;  // the bits thousandth() converts
            if (k < turns) {
                direction = -direction;
                level += direction;
            } else if (k < ends) {
                absorbed = true;
                break;
            } else {
                level += direction;
            }
        }
        if (absorbed)
            ++walk.absorbed;
        else if (level > steps)
            ++walk.transmitted;
    }
    return walk;
}

double dustLayerTemperature(int channel, const LayerWalk& walk, double groundKelvin,
                            double dustKelvin) {
    const double lambda = dustWavelength(channel);
    if (lambda == 0.0) return std::numeric_limits<double>::quiet_NaN();
    const double t = walk.transmitted / static_cast<double>(kDustPhotons);
    const double e = walk.absorbed / static_cast<double>(kDustPhotons);
    return calib::temperature(lambda, t * calib::radiance(lambda, groundKelvin) +
                                          e * calib::radiance(lambda, dustKelvin));
}

double calsi(int channel, double groundKelvin, double dustKelvin, double thickness,
             const LayerCoefficients& c, FastRandom& random) {
    const auto steps = dustLayerSteps(thickness);
    if (!steps || dustWavelength(channel) == 0.0) return std::numeric_limits<double>::quiet_NaN();
    return dustLayerTemperature(channel, walkLayer(*steps, c, random), groundKelvin, dustKelvin);
}

}  // namespace tesmar::analysis
