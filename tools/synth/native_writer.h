#pragma once
// Writes Native files of our own making for tests, benchmarks and the demo: standard files
// (bounds in the ASCII header) and assembled files (bounds in the binary header, with the
// assembler's mark), any channel selection, any rectangle.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace synth {

enum class Content {
    Pattern,  // each count a function of channel and stored position, for exact tests
    Earth,    // a plausible disk: land and sea, clouds, day and night
    Uniform,  // every pixel of channel k holds uniformCounts[k - 1]
};

// The HRV windows as the binary header plans them (1-based HRV lines and columns).
struct HrvWindows {
    int lowerNorth = 11136;  // northern line of the lower window
    int lowerEast = 1;
    int lowerWest = 5568;
    int upperEast = 1;
};

// A disc of one brightness temperature planted over the scene's own content: every pixel of an
// infrared channel whose centre lies within `radiusKm` of the point (great circle) holds the
// count nearest to `kelvin`. Later plants cover earlier ones.
struct Plant {
    int channel = 9;  // 4..11
    double lon = 0.0, lat = 0.0;
    double radiusKm = 10.0;
    double kelvin = 290.0;
};

struct SyntheticScene {
    char mark = 0;  // 0: standard file; 'i' or 's': assembled file
    std::string channels = "XXXXXXXXXXXX";
    // Rectangle of stored VIS/IR lines and columns, 1-based. An assembled file stores the
    // lines from 1 to `north`, as the assembler always starts at the grid's first line.
    int south = 1, north = 3712, east = 1, west = 3712;
    int visirColumns = 0;   // stated VIS/IR columns of a standard file; 0: west - east + 1
    int hrvColumns = 11136; // stated HRV columns of a standard file
    HrvWindows hrv;
    float subSatLon = 0.0F;
    std::string time = "201903181200";
    std::array<double, 12> slope = defaultSlopes();
    std::array<double, 12> offset = defaultOffsets();
    Content content = Content::Pattern;
    std::uint64_t seed = 1;  // varies the clouds of an Earth scene
    std::array<std::uint16_t, 12> uniformCounts{};
    std::vector<Plant> plants;

    static std::array<double, 12> defaultSlopes();
    static std::array<double, 12> defaultOffsets();  // -51 counts of each slope

    // Whether the file holds the channel's records.
    bool holds(int channel) const;
    int storedLines() const;
    int visirPixels() const;
    int hrvPixels() const;
};

// Count of the position-coded pattern: stored line index u (HRV: its HRV sub-line index,
// 3u + i), pixel index p within the record.
std::uint16_t patternCount(int channel, std::int64_t u, int p);

// The count of an infrared channel nearest to a brightness temperature, with the scene's
// calibration (for planting known temperatures).
std::uint16_t countForTemperature(const SyntheticScene& scene, int channel, double kelvin);

// Makes the scene a plain ground: every pixel of infrared channels 4 to 11 at `kelvin`, the
// other channels at count 0 (plants then draw over it).
void uniformInfrared(SyntheticScene& scene, double kelvin);

// Writes the file (to a temporary name, renamed when complete).
station::Result<std::uintmax_t> writeNative(const SyntheticScene& scene, const std::filesystem::path& path);

// The header alone (450,400 bytes) as the writer makes it.
std::string headerBytes(const SyntheticScene& scene);

}  // namespace synth
