#pragma once
// Small BUFR messages built bit by bit for the tests, the benchmarks and the demo: the sections
// around a data section, and data sections in the compressed and uncompressed forms of a layout
// of element widths.

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bufr_synth {

using Bytes = std::vector<std::uint8_t>;

class BitWriter {
  public:
    void put(std::uint64_t value, int width) {
        for (int b = width - 1; b >= 0; --b) {
            if (bit_ % 8 == 0) bytes_.push_back(0);
            if (b < 64 && ((value >> b) & 1))
                bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (bit_ % 8));
            ++bit_;
        }
    }
    void ones(int width) { put(~std::uint64_t{0}, width); }
    Bytes bytes() const { return bytes_; }

  private:
    Bytes bytes_;
    long long bit_ = 0;
};

inline std::uint64_t allOnes(int width) {
    return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

struct MessageSpec {
    int edition = 3;
    bool section2 = false;
    int subsets = 1;
    bool compressed = true;
    int F = 3, X = 10, Y = 8;
    Bytes data;
};

inline void put3(Bytes& b, std::size_t n) {
    b.push_back(static_cast<std::uint8_t>(n >> 16));
    b.push_back(static_cast<std::uint8_t>(n >> 8));
    b.push_back(static_cast<std::uint8_t>(n));
}

inline Bytes message(const MessageSpec& s) {
    Bytes section1(s.edition == 4 ? 22 : 18, 0);
    section1[2] = static_cast<std::uint8_t>(section1.size());
    section1[s.edition == 4 ? 9 : 7] = s.section2 ? 0x80 : 0;
    Bytes section2;
    if (s.section2) section2 = {0, 0, 8, 0, 'l', 'o', 'c', 'l'};
    Bytes section3;
    put3(section3, 10);
    section3.push_back(0);
    section3.push_back(static_cast<std::uint8_t>(s.subsets >> 8));
    section3.push_back(static_cast<std::uint8_t>(s.subsets));
    section3.push_back(static_cast<std::uint8_t>(0x80 | (s.compressed ? 0x40 : 0)));
    section3.push_back(static_cast<std::uint8_t>((s.F << 6) | s.X));
    section3.push_back(static_cast<std::uint8_t>(s.Y));
    section3.push_back(0);  // pad to an even length
    Bytes section4;
    put3(section4, s.data.size() + 4);
    section4.push_back(0);
    for (auto b : s.data) section4.push_back(b);
    Bytes m = {'B', 'U', 'F', 'R', 0, 0, 0, static_cast<std::uint8_t>(s.edition)};
    for (const Bytes* part : {&section1, &section2, &section3, &section4})
        for (auto b : *part) m.push_back(b);
    for (char c : std::string("7777")) m.push_back(static_cast<std::uint8_t>(c));
    m[4] = static_cast<std::uint8_t>(m.size() >> 16),
    m[5] = static_cast<std::uint8_t>(m.size() >> 8), m[6] = static_cast<std::uint8_t>(m.size());
    return m;
}

// Values of some elements (numbered from 1) per subset; nullopt is missing. Elements not given
// are written as zero.
using ElementValues = std::map<int, std::vector<std::optional<std::uint64_t>>>;

// The compressed form: per element the smallest value as reference and the increments in
// as few bits as hold them, all ones reserved for the missing ones.
inline Bytes compressedData(const std::vector<int>& widths, const ElementValues& values,
                            int subsets) {
    BitWriter w;
    for (std::size_t e = 0; e < widths.size(); ++e) {
        const auto found = values.find(static_cast<int>(e) + 1);
        if (found == values.end()) {
            w.put(0, widths[e]), w.put(0, 6);
            continue;
        }
        const auto& v = found->second;
        std::optional<std::uint64_t> low, high;
        bool missing = false;
        for (const auto& x : v) {
            if (!x) {
                missing = true;
                continue;
            }
            low = low ? std::min(*low, *x) : *x, high = high ? std::max(*high, *x) : *x;
        }
        if (!low) {  // every subset missing
            w.ones(widths[e]), w.put(0, 6);
            continue;
        }
        // An all-ones increment means missing, so the largest increment must stay below it.
        const auto range = *high - *low;
        int n = 0;
        if (range > 0 || missing)
            while (allOnes(n) <= range) ++n;
        w.put(*low, widths[e]), w.put(static_cast<std::uint64_t>(n), 6);
        for (int s = 0; s < subsets; ++s) v[s] ? w.put(*v[s] - *low, n) : w.ones(n);
    }
    return w.bytes();
}

// The uncompressed form: the layout once per subset, missing values as all ones.
inline Bytes uncompressedData(const std::vector<int>& widths, const ElementValues& values,
                              int subsets) {
    BitWriter w;
    for (int s = 0; s < subsets; ++s)
        for (std::size_t e = 0; e < widths.size(); ++e) {
            const auto found = values.find(static_cast<int>(e) + 1);
            if (found == values.end())
                w.put(0, widths[e]);
            else if (!found->second[s])
                w.ones(widths[e]);
            else
                w.put(*found->second[s], widths[e]);
        }
    return w.bytes();
}

inline Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The instability product's widths, as its sequence expands.
inline const std::vector<int> kGiiWidths = {10, 16, 9,  18, 18, 12, 4, 6, 5, 6, 6,
                                            12, 12, 25, 26, 15, 8,  8, 6, 8, 7};

inline std::uint64_t codedLatitude(double degrees) {
    return static_cast<std::uint64_t>(std::llround(degrees * 1e5 + 9e6));
}
inline std::uint64_t codedLongitude(double degrees) {
    return static_cast<std::uint64_t>(std::llround(degrees * 1e5 + 18e6));
}

// A radar data section: the header, then pixel blocks of rows of pixels.
inline Bytes radarData(const std::vector<std::vector<std::vector<std::uint64_t>>>& blocks,
                       int stations = 1, int claimedBlocks = -1) {
    BitWriter w;
    for (int x : {12, 4, 6, 5, 6, 6}) w.put(0, x);
    w.put(static_cast<std::uint64_t>(stations), 8);
    for (int s = 0; s < stations; ++s) w.put(0, 24), w.put(0, 128);
    for (int x : {800, 16, 16, 13, 13, 25, 26, 25, 26, 25, 26, 25, 26}) w.put(0, x);
    w.put(0, 8);
    if (claimedBlocks >= 0) {  // a count with nothing but ones after it
        w.put(static_cast<std::uint64_t>(claimedBlocks), 8);
        for (int k = 0; k < 20; ++k) w.put(0xff, 8);
        return w.bytes();
    }
    w.put(blocks.size(), 8);
    for (const auto& rows : blocks) {
        for (int x : {12, 4, 6, 5, 6, 6, 12, 4, 6, 5, 6, 6, 4, 8, 8}) w.put(0, x);
        w.put(rows.size(), 16);
        for (const auto& row : rows) {
            w.put(row.size(), 16);
            for (auto p : row) w.put(p, 8);
        }
    }
    return w.bytes();
}

}  // namespace bufr_synth
