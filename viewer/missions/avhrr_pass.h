#pragma once
// AVHRR passes of polar orbiters: raw HRPT line files (several files of one pass, one line
// every 22180 bytes) and EPS level 1b products (one file of exactly 28,797,877 bytes per
// pass segment). Three of the five channels make a colour composite of the swath, panned
// across it, skipped along it and sampled at a scope.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/display/picture_geometry.h"
#include "viewer/display/raster.h"

namespace tesmar::missions {

inline constexpr std::int64_t kEpsProductBytes = 28'797'877;
inline constexpr int kHrptLineBytes = 22180;
inline constexpr int kHrptSkippedBefore = 1500;  // bytes of a line before its samples
inline constexpr int kEpsRecordBytes = 26660;
inline constexpr int kEpsFirstRecord = 5101;     // byte of the first record's samples
inline constexpr int kAvhrrSampleBytes = 20480;  // five channels of 2048 16-bit samples
inline constexpr int kAvhrrSamples = 2048;
inline constexpr int kAvhrrChannels = 5;
inline constexpr int kEpsSkipLines = 540;        // records one step of the vertical slider skips

enum class AvhrrKind { Hrpt, Eps };

struct AvhrrFile {
    std::filesystem::path path;
    std::string time;  // "yyyymmddhhmmss" of its name, for ordering
    std::int64_t bytes = 0;
};

struct AvhrrPass {
    AvhrrKind kind = AvhrrKind::Hrpt;
    std::vector<AvhrrFile> files;  // in time order
    std::string nametime;          // "yyyymmddhhmm" of the earliest file
};

// The pass the files make. Refused, naming the file, when a file is missing, the files are not
// all of one kind (EPS: exactly the product size), or a name lacks its kind's marker
// ("AVHR_" or "avhrr_") or digits in its time fields.
station::Result<AvhrrPass> identifyAvhrrPass(const std::vector<std::filesystem::path>& files);

// The channel a channel entry reads: below 1 counts as 1 (one above 5 is refused when drawn).
int avhrrChannel(int entry);

struct AvhrrSettings {
    std::array<int, 3> channels{1, 2, 4};  // red, green, blue: 1 .. 5
    int pan = 2;        // "Navigate W-E", 0 .. 5: the swath starts at sample 1125 - 225 P
    int skip = 0;       // vertical slider: HRPT files, or 540 EPS records, skipped
    int resolution = 5; // 1 .. 5: the scope is 6 - resolution (1: every sample)
    int gsize = 920, gsizev = 740;
    int scope() const { return 6 - resolution; }
};

struct AvhrrDrawn {
    int rows = 0;          // displayed rows of the pass (`ilineas`)
    bool incomplete = false;  // a partial HRPT line, or a file that could not be read whole
    int width = 0, height = 0;  // the picture
};

// Clears rows 0 .. gsizev and columns 0 .. gsize of the three planes and draws the pass:
// plane p the 8-bit value of channel `channels[p]`. Of the lines that fall on one row the
// last stays. Refused when a channel is not 1 .. 5 or nothing of the pass is left to show.
station::Result<AvhrrDrawn> drawAvhrrPass(const AvhrrPass& pass, const AvhrrSettings& settings, display::Raster& g);

// The first sample the swath shows, and the column of sample j (-1 when not on the scope's grid
// or past the picture).
int firstSwathSample(int pan);
int swathColumn(int sample, const AvhrrSettings& settings);

// "AVHRR composite 124 at 20261213_1015".
std::string avhrrLabel(const AvhrrPass& pass, const std::array<int, 3>& channels);

// Where picture pixels come from: a descending pass as the raster holds it, an ascending one
// turned by 180 degrees so that north is up.
display::PictureGeometry avhrrGeometry(const AvhrrDrawn& drawn, bool descending);

}  // namespace tesmar::missions
