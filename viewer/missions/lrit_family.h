#pragma once
// The families of other geostationary images the viewer reads from decompressed segment
// files: one row of data each, told apart by the first substring of the row order found in
// the segment's name. Everything that depends on the family (geometry, sample packing, the
// sibling names, orientation, picture kind) is read from its row.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tesmar::missions {

enum class LritFamilyId { Goes, Meteosat7Visible, Meteosat7Infrared, Himawari, Mtsat, MsgLrit };

// How a line holds its samples, and what byte of the picture a sample gives.
enum class SampleKind {
    Byte,         // one byte a pixel, as it stands
    BigEndian16,  // two bytes a pixel, unsigned big-endian, divided by 4 (at most 255)
    Packed10,     // 10-bit counts packed without gaps, divided by 4
};

// How the segments of one image are found from the name of any of them.
enum class SiblingRule {
    TwoDigits,  // the two characters 20 and 19 from the end are the segment number 01 .. NN
    OneDigit,   // the character 19 from the end is the segment number 1 .. N
    Search,     // the band's files of the slot in the same folder, "_001" to "_010"
};

enum class CoastMask { Goes, Mtsat, Meteosat7, NativeLines };

struct LritFamily {
    LritFamilyId id;
    std::string_view match;  // the substring that tells it
    std::string_view key;    // its name in JSON
    int header;              // header bytes of a segment (the visible channel's for GOES, MTSAT)
    int otherHeader;         // header bytes of the other channels
    int segments, linesPerSegment, pixelsPerLine;
    SampleKind sample;
    SiblingRule siblings;
    bool flipped;            // picture row y and column x show raster row H-1-y, column W-1-x
    CoastMask mask;
    int prodnr;
    double subLongitude;     // the family's satellite, degrees east (the default centre)

    int lines() const { return segments * linesPerSegment; }
    // Bytes of one stored line.
    int lineBytes() const;
    // Bytes of a whole segment of a channel whose header is `headerBytes`.
    std::int64_t segmentBytes(int headerBytes) const {
        return headerBytes + static_cast<std::int64_t>(linesPerSegment) * lineBytes();
    }
};

// Every family, in the order names are matched.
const std::array<LritFamily, 6>& lritFamilies();
const LritFamily& lritFamily(LritFamilyId id);

// The family of a segment name (the file name, without folders), with the sub-satellite
// longitude of the GOES name; refused when compressed ("-C_") or of no family, or when the
// name is too short for the fields the family reads from it.
struct NamedSegment {
    LritFamily family;
    std::string name;  // the file name
    std::string slot;  // "yyyymmddhhmm"
    int header = 0;    // header bytes this name's channel has
    bool visibleChannel = false;
};
station::Result<NamedSegment> identifyLritSegment(std::string_view name);

// The file name of segment k (1 .. segments) of the image `segment` belongs to. For Himawari
// it is the name the search accepts: the band and slot of the given name, "_0NN".
std::string lritSiblingName(const NamedSegment& segment, int k);

// The `count` characters at 1-based position n - back of a name of n characters, as the
// family rules count them; empty when the name is too short.
std::string fromEnd(std::string_view name, int back, int count);

}  // namespace tesmar::missions
