#pragma once
// What each product window takes from a BUFR file: the messages walked with why each was read
// or not, the observations with their coded elements and the shown value in the window's unit
// (and the IASI profiles), or the radar grid.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "viewer/formats/bufr_decoder.h"
#include "viewer/formats/bufr_layouts.h"
#include "viewer/formats/bufr_walk.h"

namespace tesmar::formats {

struct ReadMessage {
    BufrMessage message;
    std::string status;  // "read", or why it was not (or not wholly) read
    bool read = false;   // its observations (or pixels) were taken
};

struct IasiProfiles {
    int levels = 0;                                                    // of the first block
    std::vector<std::pair<std::int64_t, std::int64_t>> first, second;  // coded level pairs
};

struct BufrObservation {
    int message = 0;  // index into the messages, from 0
    int subset = 0;   // from 1
    double latitude = 0, longitude = 0;
    std::vector<std::pair<int, std::int64_t>>
        coded;                    // element number → coded value (kMissingCoded)
    std::optional<double> value;  // the shown element; missing: none
    std::optional<IasiProfiles> profiles;
};

struct ProductReading {
    BufrProduct product = BufrProduct::Sounding;
    std::vector<ReadMessage> messages;
    std::vector<BufrObservation> observations;  // those with a position
    std::int64_t kept = 0;                      // those that also have their value
    bool anyRead() const;
};

// Observations of one product. Observations whose position is missing are dropped.
ProductReading readBufrProduct(std::span<const std::uint8_t> file, BufrProduct product,
                               const ProductChoice& choice, bool profiles);

struct RadarReading {
    std::vector<ReadMessage> messages;
    RadarDecoding radar;
    bool anyRead() const;
};
RadarReading readBufrRadar(std::span<const std::uint8_t> file);

// Why nothing of the product could be taken from the file, for a refusal.
std::string whyNothingRead(const std::vector<ReadMessage>& messages, BufrProduct product);

}  // namespace tesmar::formats
