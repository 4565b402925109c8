#pragma once
// The one-layer dust model of the dust retrieval: photons sent up from the ground through a
// layer of thickness TH, cut into 23 steps per unit, are scattered back or absorbed on the
// way; what the satellite sees is the transmitted share of the ground's radiance plus the
// absorbed share of the dust's own, turned back into a brightness temperature.

#include <optional>

#include "viewer/analysis/fast_random.h"

namespace tesmar::analysis {

inline constexpr int kDustStepsPerThickness = 23;
inline constexpr int kDustPhotons = 10000;
// Thicker layers are not walked: the fit never goes past 20, and a walk must stay short.
inline constexpr double kDustMaxWalkThickness = 100.0;

// Scattering and absorption coefficients of one channel, per unit thickness.
struct LayerCoefficients {
    double scattering = 0.0;
    double absorption = 0.0;
};

// The model's coefficients of channels 7 (8.7 um), 9 (10.8 um) and 10 (12.0 um) as they are
// at start-up; only channel 9's scattering is fitted (and reported as the size).
struct DustCoefficients {
    LayerCoefficients ch7{0.1, 0.55};
    LayerCoefficients ch9{0.3, 0.6};
    LayerCoefficients ch10{0.25, 0.2};
};
inline constexpr double kDustStartScattering9 = 0.3;

// The model's wavelength (m) of channel 7, 9 or 10; 0 for any other channel.
double dustWavelength(int channel);

// The number of steps of a layer: 23 x TH rounded half to even; nothing when TH is not a
// number between 0 and kDustMaxWalkThickness.
std::optional<int> dustLayerSteps(double thickness);

// The photons' fate after one walk through `steps` steps.
struct LayerWalk {
    int layers = 0;
    int transmitted = 0;  // of kDustPhotons, out at the top
    int absorbed = 0;     // ended inside the layer
};

// Walks kDustPhotons photons, each starting at step 1 going up. At every step one number
// k = 0..999 is drawn and u = k / 1000 compared: u < s/23 turns the photon round (it moves one
// step the new way), else u < (s + a)/23 absorbs it, else it moves on. Above the top it is
// transmitted, below step 1 it is lost to the ground.
LayerWalk walkLayer(int steps, const LayerCoefficients& c, FastRandom& random);

// The brightness temperature of channel 7, 9 or 10 over ground at TG under dust at TD, from
// the shares of a walk.
double dustLayerTemperature(int channel, const LayerWalk& walk, double groundKelvin,
                            double dustKelvin);

// One simulated brightness temperature (K) of channel 7, 9 or 10; NaN when the thickness
// cannot be walked or the channel is none of those. Draws from `random`, so two calls differ
// by the sampling noise.
double calsi(int channel, double groundKelvin, double dustKelvin, double thickness,
             const LayerCoefficients& c, FastRandom& random);

}  // namespace tesmar::analysis
