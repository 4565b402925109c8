#include "viewer/formats/bufr_layouts.h"

#include <algorithm>

namespace tesmar::formats {
namespace {

std::vector<LayoutEntry> plain(std::initializer_list<int> widths) {
    std::vector<LayoutEntry> entries;
    for (int w : widths) entries.push_back({w, {}, 0});
    return entries;
}

// 3 10 008/009/010: the header of 37 elements, then per channel six elements (channel number,
// flags, brightness temperature among them), the temperature the sixth of each group.
BufrLayout soundingLayout(int channels) {
    BufrLayout l{plain({4, 8,  8,  4,  8,  8,  10, 4,  24, 5,  13, 8,  4,  24, 24, 12, 4,  6, 5,
                        6, 16, 25, 26, 15, 15, 16, 15, 16, 24, 11, 12, 11, 12, 11, 12, 11, 12}),
                 false};
    for (int c = 0; c < channels; ++c)
        for (int w : {6, 30, 18, 17, 24, 16}) l.entries.push_back({w, {}, 0});
    return l;
}

// 3 10 014: the satellite, time and position of the vector, then pressure, direction and
// speed; what follows (quality information) is not read.
const BufrLayout& amvLayout() {
    static const BufrLayout l{
        plain({10, 16, 9, 18, 18, 12, 4, 6, 5, 6, 6, 25, 26, 31, 4, 14, 9, 12}), false};
    return l;
}

// 3 01 071, 3 01 011, 3 01 013, 0 30 021, 0 30 022, 3 01 021, 0 07 024, then the five
// indices 0 13 044, 0 13 045, 0 13 042, 0 13 046 and 0 13 016.
const BufrLayout& giiLayout() {
    static const BufrLayout l{
        plain({10, 16, 9, 18, 18, 12, 4, 6, 5, 6, 6, 12, 12, 25, 26, 15, 8, 8, 6, 8, 7}), true};
    return l;
}

// Header of 38 elements, then two delayed replications of level pairs (pressure with
// temperature, pressure with humidity), each of at most 90 levels. Whether the sequence ends
// there is not known, so uncompressed data is trusted for its first subset only.
const BufrLayout& iasiLayout() {
    static const BufrLayout l = [] {
        BufrLayout l{plain({10, 16, 11, 9,  12, 4, 6, 5, 6,  6,  24, 13, 25, 26, 8, 2,  2, 2,  8,
                            2,  16, 16, 16, 4,  8, 3, 3, 15, 16, 15, 16, 6,  14, 8, 12, 8, 15, 6}),
                     false};
        l.entries.push_back({8, {24, 16}, 90});
        l.entries.push_back({8, {24, 20}, 90});
        return l;
    }();
    return l;
}

// The instability indices: their table references (−30 K, −20 K for the lifted index, none
// for precipitable water in millimetres) take the coded values back to the unit.
constexpr std::int64_t kGiiOffsets[5] = {-30, -30, -20, -30, 0};

}  // namespace

std::optional<BufrProduct> bufrProductNamed(const std::string& name) {
    if (name == "sounding") return BufrProduct::Sounding;
    if (name == "amv") return BufrProduct::Amv;
    if (name == "gii") return BufrProduct::Gii;
    if (name == "iasi") return BufrProduct::Iasi;
    if (name == "radar") return BufrProduct::Radar;
    return std::nullopt;
}

std::string nameOf(BufrProduct product) {
    switch (product) {
        case BufrProduct::Sounding:
            return "sounding";
        case BufrProduct::Amv:
            return "amv";
        case BufrProduct::Gii:
            return "gii";
        case BufrProduct::Iasi:
            return "iasi";
        case BufrProduct::Radar:
            return "radar";
    }
    return {};
}

int soundingChannels(int Y) {
    return Y == 8 ? 19 : Y == 9 ? 15 : Y == 10 ? 5 : 0;
}

bool carriesProduct(BufrProduct product, const BufrMessage& m) {
    switch (product) {
        case BufrProduct::Sounding:
            return m.F == 3 && m.X == 10 && soundingChannels(m.Y) > 0;
        case BufrProduct::Amv:
            return m.F == 3 && m.X == 10 && m.Y == 14;
        case BufrProduct::Gii:
            return m.F == 3 && m.X == 1 && m.Y == 71;
        // The IASI sounding files differ in the class of their first sequence; its number is 7.
        case BufrProduct::Iasi:
            return m.F == 3 && m.Y == 7;
        case BufrProduct::Radar:
            return true;
    }
    return false;
}

std::optional<ProductLayout> productLayout(BufrProduct product, const BufrMessage& m,
                                           const ProductChoice& choice) {
    switch (product) {
        case BufrProduct::Sounding: {
            const int channels = soundingChannels(m.Y);
            const int c = std::clamp(choice.channel, 1, channels);
            return ProductLayout{soundingLayout(channels),
                                 latitudeIn(22),
                                 longitudeIn(23),
                                 {{37 + 6 * c, 0, 100}},
                                 channels};
        }
        case BufrProduct::Amv:
            // Pressure in tenths of a hectopascal, direction in degrees, speed in tenths of m/s.
            return ProductLayout{amvLayout(),
                                 latitudeIn(12),
                                 longitudeIn(13),
                                 {{16, 0, 10}, {17, 0, 1}, {18, 0, 10}}};
        case BufrProduct::Gii: {
            const int p = std::clamp(choice.index, 1, 5);
            return ProductLayout{
                giiLayout(), latitudeIn(14), longitudeIn(15), {{16 + p, kGiiOffsets[p - 1], 1}}};
        }
        case BufrProduct::Iasi:
            // Surface temperature in tenths of a kelvin; satellite zenith angle (hundredths of a
            // degree from −90) and a pressure in tenths of a hectopascal come along.
            return ProductLayout{iasiLayout(),
                                 latitudeIn(13),
                                 longitudeIn(14),
                                 {{35, 0, 10}, {30, -9000, 100}, {33, 0, 10}}};
        case BufrProduct::Radar:
            return std::nullopt;
    }
    return std::nullopt;
}

std::int64_t capacityOf(BufrProduct product) {
    switch (product) {
        case BufrProduct::Sounding:
            return 14'000;
        case BufrProduct::Amv:
            return 37'000;
        case BufrProduct::Gii:
            return 770'000;
        case BufrProduct::Iasi:
            return 37'000;
        case BufrProduct::Radar:
            return 1'000'000;
    }
    return 0;
}

}  // namespace tesmar::formats
