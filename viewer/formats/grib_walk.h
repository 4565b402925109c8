#pragma once
// Our own walk over the messages of a GRIB file, before any decoder sees them: every section
// length must stay inside its message and the message inside the file, the message must end
// in "7777", and its grid must be one the overlays draw (latitude/longitude or space view) with
// a point count that is Ni x Nj and within reason. Only messages that pass go to the decoder.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tesmar::formats {

// The largest grid drawn: 4096 x 4096 points.
inline constexpr std::int64_t kMaxGridPoints = 16'777'216;

struct WalkedMessage {
    int index = 0;              // from 0, in the order of the file
    std::int64_t offset = 0;    // of its "GRIB"
    std::int64_t length = 0;    // whole message, "GRIB" to "7777"
    int edition = 0;
    int gridTemplate = -1;      // 0 latitude/longitude, 90 space view
    std::int64_t Ni = 0, Nj = 0;
    std::string error;          // why it is not decoded; empty when it may be
    bool decodable() const { return error.empty(); }
};

struct GribWalk {
    std::vector<WalkedMessage> messages;
    // Why the walk ended before the file's end (a message running past it); empty otherwise.
    std::string stop;
};

// The messages of the file, in order. Bytes between messages (bulletin headers, filler) are
// passed over; a message whose stated length runs past the file's end ends the walk.
GribWalk walkGrib(std::span<const std::uint8_t> file);

}  // namespace tesmar::formats
