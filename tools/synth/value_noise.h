#pragma once
// Smooth value noise for the synthetic Earths' clouds: a hashed lattice of numbers in [0, 1)
// blended with a smoothstep, the same for every writer so their clouds look alike.

#include <cmath>
#include <cstdint>

namespace synth {

inline std::uint64_t mixBits(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

inline double latticeValue(std::int64_t x, std::int64_t y, std::uint64_t seed) {
    const auto h = mixBits(static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^
                           mixBits(static_cast<std::uint64_t>(y) + seed * 0x632BE59BD9B4E019ULL));
    return static_cast<double>(h >> 11) / static_cast<double>(1ULL << 53);
}

// Noise in [0, 1) at (x, y), varying over about one unit.
inline double valueNoise(double x, double y, std::uint64_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double a = latticeValue(ix, iy, seed), b = latticeValue(ix + 1, iy, seed);
    const double c = latticeValue(ix, iy + 1, seed), d = latticeValue(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

}  // namespace synth
