#pragma once
// Our own walk over the messages of a BUFR file, before any decoder sees them. Each "BUFR"
// marker found is checked: its total length must cover its sections and stay inside the file,
// every section must fit the message, and the message must end in "7777". A marker whose
// length does not hold is passed over and the search goes on right after it, so a damaged
// length only costs that message.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tesmar::formats {

struct BufrMessage {
    std::int64_t offset = 0;       // of its "BUFR"
    std::int64_t totalLength = 0;  // as stated in section 0
    int edition = 0;
    bool hasSection2 = false;
    int subsets = 0;
    bool compressed = false;
    int F = 0, X = 0, Y = 0;      // the first data descriptor
    std::int64_t dataOffset = 0;  // the data of section 4, after its four header bytes
    std::int64_t dataLength = 0;
    std::string error;  // why it cannot be decoded; empty when it can
    bool sound() const { return error.empty(); }
    std::string descriptor() const;  // "3 10 008"
};

struct BufrWalk {
    std::vector<BufrMessage> messages;
};

// Every "BUFR" marker of the file, in order, with what its sections say.
BufrWalk walkBufr(std::span<const std::uint8_t> file);

}  // namespace tesmar::formats
