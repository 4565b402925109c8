#pragma once
// The element layouts of the products the viewer draws, as tables. Each product is one fixed
// WMO sequence; reading it by position needs no BUFR tables, so it works for any master-table
// version and for local layouts. A layout lists the data width of each element in order;
// a delayed replication is a count element followed by its group, repeated count times.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/formats/bufr_walk.h"

namespace tesmar::formats {

enum class BufrProduct { Sounding, Amv, Gii, Iasi, Radar };

std::optional<BufrProduct> bufrProductNamed(const std::string& name);
std::string nameOf(BufrProduct product);

struct LayoutEntry {
    int width = 0;           // of the element, or of the replication count
    std::vector<int> group;  // non-empty: a delayed replication of these widths
    int maxCount = 0;        // the most repetitions a sound message has
};

struct BufrLayout {
    std::vector<LayoutEntry> entries;
    // False when the layout stops before the end of the sequence: the elements after it are
    // not known, so in uncompressed data only the first subset can be placed.
    bool complete = true;
};

// A kept element: its number in the layout (from 1) and how its coded value becomes the
// window's unit: (coded + offset) / divisor.
struct KeptElement {
    int element = 0;
    std::int64_t offset = 0;
    double divisor = 1;
    double valueOf(std::int64_t coded) const {
        return static_cast<double>(coded + offset) / divisor;
    }
};

// The coded positions: latitude = coded / 100000 − 90, longitude = coded / 100000 − 180.
inline constexpr KeptElement latitudeIn(int element) {
    return {element, -9'000'000, 100'000};
}
inline constexpr KeptElement longitudeIn(int element) {
    return {element, -18'000'000, 100'000};
}

// What a product reads from one message: its layout and the elements it keeps.
struct ProductLayout {
    BufrLayout layout;
    KeptElement latitude, longitude;
    std::vector<KeptElement> shown;  // the first is the value drawn; others come along
    int channels = 0;                // soundings: the channels of the instrument
};

struct ProductChoice {
    int channel = 1;  // soundings: 1 … the instrument's channels (clamped)
    int index = 5;    // instability: 1 K, 2 KO, 3 lifted index, 4 maximum buoyancy, 5 water
};

// Whether the message carries the product (tested on its first data descriptor).
bool carriesProduct(BufrProduct product, const BufrMessage& message);

// The layout of the product in this message (which carries it); nothing for the radar, whose
// layout has a pixel block of its own (see the decoder).
std::optional<ProductLayout> productLayout(BufrProduct product, const BufrMessage& message,
                                           const ProductChoice& choice);

// How many observations a product keeps over a whole file, and the largest radar data section.
std::int64_t capacityOf(BufrProduct product);

// The sounding instruments' channels: HIRS (3 10 008) 19, AMSU-A (009) 15, AMSU-B (010) 5.
int soundingChannels(int Y);

}  // namespace tesmar::formats
