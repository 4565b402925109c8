#pragma once
// The random source of the Monte-Carlo retrievals: xoshiro256** seeded through splitmix64.
// A retrieval draws millions of numbers, so the engine is a few inline lines; the mapping to
// [0, 1) and to 0..999 is our own so a seed gives the same walk on every library.

#include <cstdint>

namespace tesmar::analysis {

// splitmix64: spreads any seed (0 included) over the 256 bits of xoshiro's state.
inline std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

class FastRandom {
  public:
    explicit FastRandom(std::uint64_t seed) {
        for (auto& word : s_) word = splitmix64(seed);
    }

    std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }
    // Uniform in [0, 1): the top 53 bits, exactly representable.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uniform whole number 0..999: floor(1000 u).
    int thousandth() { return static_cast<int>(uniform() * 1000.0); }

  private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

// The seed of one independent piece of a run (a point of an area, a step of a track): the
// run's seed mixed with the piece's position, so parallel pieces draw independent numbers and
// the run gives the same results whatever order its pieces run in.
inline std::uint64_t pieceSeed(std::uint64_t runSeed, std::int64_t a, std::int64_t b = 0) {
    std::uint64_t s = runSeed ^ (static_cast<std::uint64_t>(a) * 0xD1B54A32D192ED03ULL) ^
                      (static_cast<std::uint64_t>(b) * 0x8CB92BA72F3D8DD7ULL);
    return splitmix64(s);
}

// A seed from the clock, for the desktop, where each click is a new draw.
std::uint64_t clockSeed();

}  // namespace tesmar::analysis
