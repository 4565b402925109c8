#pragma once
// Writes the decompressed segment files of one image of another geostationary family (GOES,
// Meteosat-7, MTSAT, Himawari, MSG LRIT) for tests, benchmarks and the demo: named as the
// broadcast names them, headers of the family's length, lines packed as the family stores
// them. The names, the geometry and the image-to-Earth mapping are the viewer's own, so a
// writer and a reader cannot drift apart.

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/missions/lrit_family.h"

namespace synth {

enum class LritContent {
    Pattern,  // each sample a function of segment, line and pixel (lritPatternSample)
    Earth,    // land and sea where the family's mapping puts them, 0 off the disk
};

struct LritImageRequest {
    // A family key of the viewer ("goes", "meteosat7-visible", "meteosat7-infrared", "mtsat",
    // "himawari", "msg-lrit"), or "goes11": GOES at 135 degrees west.
    std::string family = "goes";
    std::string slot = "201912121200";  // yyyymmddhhmm
    // The channel field (4 characters such as "00_7" or "10_8"; up to 9 for MSG LRIT, such as
    // "IR_108") or the Himawari band (3 characters: "B13", "VIS", "IR1"). Empty: the family's
    // usual one (lritDefaultChannel).
    std::string channel;
    LritContent content = LritContent::Pattern;
    bool compressed = false;  // names end "-C_" (the data stays uncompressed); not Himawari
    bool bz2 = false;         // Himawari only: every segment written as NAME.bz2
    std::set<int> drop;       // segments (1-based) not written
    // Segment (1-based) -> the length in bytes its written file is cut to (of the .bz2 file
    // when bz2); at most the whole file.
    std::map<int, std::uint64_t> truncate;
};

// Every family key the writer takes, in the viewer's order with "goes11" after "goes".
const std::vector<std::string>& lritFamilyKeys();

// The family of a key, with the sub-satellite longitude of the name the writer gives it;
// failure for an unknown key.
station::Result<tesmar::missions::LritFamily> lritFamilyOfKey(const std::string& key);

// The channel (or Himawari band) a request with none gets.
std::string lritDefaultChannel(const std::string& key);

// The file name of segment k (1-based) of the requested image, without ".bz2"; failure for
// an unknown family, a slot that is not a real time, a channel that does not fit the family,
// or k out of 1 .. segments.
station::Result<std::string> lritSegmentName(const LritImageRequest& request, int k);

// The stored value of a pattern image's sample: a byte (0 .. 255), a 16-bit value (0 .. 1099,
// so that some exceed what a byte holds after dividing by 4) or a 10-bit count (0 .. 1023).
// Each step of segment, line or pixel changes it.
unsigned lritPatternSample(const tesmar::missions::LritFamily& family, int segment /*1-based*/,
                           int lineInSegment /*0-based*/, int pixel /*0-based*/);

// Writes the image's segments into `dir` (made when missing), replacing files of the same
// names. The paths written, in segment order; failure with the reason when the request does
// not fit its family or a file cannot be written.
station::Result<std::vector<std::filesystem::path>> writeLritImage(const std::filesystem::path& dir,
                                                                   const LritImageRequest& request);

}  // namespace synth
