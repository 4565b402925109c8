/*
 * Decodes a BUFR data section against a flattened layout. It keeps, per subset, the values of
 * chosen element numbers and, on request, every value inside replicated groups. Elements are
 * numbered in reading order, each replicated copy counting as one, and `slotsOf` maps a number to
 * its place in `kept`. Compressed data is walked once for all subsets as reference, 6-bit
 * increment width and one increment per subset, while uncompressed data is read subset after
 * subset. A read past the end stops with an error and no subsets. `decodeRadarData` walks a fixed
 * radar layout into a square grid.
 */
#include "viewer/formats/bufr_decoder.h"

#include <algorithm>

#include "viewer/formats/bufr_bits.h"

namespace tesmar::formats {
namespace {

std::string endedIn(int element) {
    return "the data section ends inside element " + std::to_string(element);
}

// Where each kept element goes: slot[element] = index in `kept`, or −1.
std::vector<int> slotsOf(const std::vector<int>& kept) {
    // For kept = {5, 2, 5} the table has 6 entries, slot[2] = 1 and slot[5] = 2. The later
    // duplicate wins, and numbers below 1 get no slot.
    int most = 0;
    for (int e : kept) most = std::max(most, e);
    std::vector<int> slot(static_cast<std::size_t>(most) + 1, -1);
    for (std::size_t k = 0; k < kept.size(); ++k)
        if (kept[k] >= 1) slot[static_cast<std::size_t>(kept[k])] = static_cast<int>(k);
    return slot;
}

// Holds the reader shared with `compressedData` and the subset count, so each call reads one
// element's values for every subset at once.
class CompressedWalk {
  public:
    CompressedWalk(BitReader& bits, int subsets) : bits_(bits), n_(subsets) {}

    // One element: its reference, increment width and the increments, stored into `store`
    // (per subset) when given. False with `error` set when the data does not hold.
    bool element(int number, int width, std::int64_t* const* store, std::string& error) {
        // A text element is skipped whole: its reference bits, then a 6-bit octet count, then that
        // many octets for every subset. A kept text element therefore stays missing.
        if (width > 64) {
            // Wide elements are text, never kept: their increment width counts octets.
            const auto octets =
                bits_.skip(static_cast<std::uint64_t>(width)) ? bits_.read(6) : std::nullopt;
            if (!octets || !bits_.skip(*octets * 8 * static_cast<std::uint64_t>(n_)))
                return fail(error, endedIn(number));
            return true;
        }
        const auto reference = bits_.read(width);
        const auto increments = bits_.read(6);
        if (!reference || !increments) return fail(error, endedIn(number));
        const int n = static_cast<int>(*increments);
        // Increments wider than 32 bits are refused before any are read.
        if (n > 32)
            return fail(error, "element " + std::to_string(number) + " has increments of " +
                                   std::to_string(n) + " bits");
        if (!store) {
            // An element that is not kept costs n bits per subset. With n = 4 and 10 subsets, 40
            // bits are passed over.
            if (!bits_.skip(static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n_)))
                return fail(error, endedIn(number));
            return true;
        }
        // All ones in the reference with no increments: missing in every subset.
        const bool allMissing = n == 0 && allOnes(*reference, width);
        for (int s = 0; s < n_; ++s) {
            const auto inc = bits_.read(n);
            if (!inc) return fail(error, endedIn(number));
            // An increment of all ones is missing too, even one bit wide (the writer then kept
            // that value free); one-bit elements (flags) have no missing value.
            const bool missing =
                allMissing || (width > 1 && n > 0 && *inc == (std::uint64_t{1} << n) - 1);
            *store[s] = missing ? kMissingCoded : static_cast<std::int64_t>(*reference + *inc);
        }
        return true;
    }

    // A replication count: the same in every subset (no increments), else the layout
    // cannot be followed.
    std::optional<int> count(int number, int width, int most, std::string& error) {
        const auto reference = bits_.read(width);
        const auto increments = bits_.read(6);
        if (!reference || !increments) return failCount(error, endedIn(number));
        // A count with increments differs between subsets, and one walk cannot place elements
        // whose positions differ per subset.
        if (*increments != 0)
            return failCount(error, "the replication count of element " + std::to_string(number) +
                                        " differs between subsets");
        // Counts above the layout's maximum are refused, which stops a damaged count from driving
        // a huge loop.
        if (*reference > static_cast<std::uint64_t>(most))
            return failCount(error, "replication count " + std::to_string(*reference) +
                                        " is above " + std::to_string(most));
        return static_cast<int>(*reference);
    }

  private:
    static bool fail(std::string& error, std::string why) {
        error = std::move(why);
        return false;
    }
    static std::optional<int> failCount(std::string& error, std::string why) {
        error = std::move(why);
        return std::nullopt;
    }

    BitReader& bits_;
    int n_;
};

// `store` holds one pointer per subset into `out`, set again for each element. Each group vector
// is sized before its pointers are taken, so the pointers stay valid while that element is read.
// Any error returns the decoding with its message and no subsets.
BufrDecoding compressedData(std::span<const std::uint8_t> data, const BufrLayout& layout,
                            const std::vector<int>& kept, int subsets, bool keepGroups) {
    BufrDecoding d;
    std::vector<DecodedSubset> out(static_cast<std::size_t>(subsets));
    // Every kept slot starts as missing, so an element the layout never reaches reads as missing.
    for (auto& s : out) s.kept.assign(kept.size(), kMissingCoded);
    const auto slot = slotsOf(kept);
    BitReader bits(data);
    CompressedWalk walk(bits, subsets);
    std::vector<std::int64_t*> store(static_cast<std::size_t>(subsets));
    int number = 0;
    for (const auto& entry : layout.entries) {
        ++number;
        if (entry.group.empty()) {
            // Numbers beyond the table or without a slot are read but not kept.
            const bool keep = number < static_cast<int>(slot.size()) &&
                              slot[static_cast<std::size_t>(number)] >= 0;
            if (keep)
                for (int s = 0; s < subsets; ++s)
                    store[s] = &out[s].kept[static_cast<std::size_t>(slot[number])];
            if (!walk.element(number, entry.width, keep ? store.data() : nullptr, d.error))
                return d;
            continue;
        }
        const auto count = walk.count(number, entry.width, entry.maxCount, d.error);
        if (!count) return d;
        // A count of 3 over a group of 2 elements gives 6 values, whose widths alternate through
        // the group by v modulo its size.
        const std::size_t values = static_cast<std::size_t>(*count) * entry.group.size();
        if (keepGroups)
            for (auto& s : out) s.groups.emplace_back(values, kMissingCoded);
        for (std::size_t v = 0; v < values; ++v) {
            ++number;
            if (keepGroups)
                for (int s = 0; s < subsets; ++s) store[s] = &out[s].groups.back()[v];
            if (!walk.element(number, entry.group[v % entry.group.size()],
                              keepGroups ? store.data() : nullptr, d.error))
                return d;
        }
    }
    d.subsets = std::move(out);
    return d;
}

// One subset of uncompressed data; false with `error` set when the data does not hold.
bool uncompressedSubset(BitReader& bits, const BufrLayout& layout, const std::vector<int>& slot,
                        bool keepGroups, DecodedSubset& out, std::string& error) {
    int number = 0;
    // A text element is skipped and recorded as missing, and any other value of all ones in its
    // width reads as missing.
    auto value = [&](int width) -> std::optional<std::int64_t> {
        if (width > 64) {
            if (!bits.skip(static_cast<std::uint64_t>(width))) return std::nullopt;
            return kMissingCoded;
        }
        const auto v = bits.read(width);
        if (!v) return std::nullopt;
        return allOnes(*v, width) ? kMissingCoded : static_cast<std::int64_t>(*v);
    };
    for (const auto& entry : layout.entries) {
        ++number;
        if (entry.group.empty()) {
            const auto v = value(entry.width);
            // The comma expression sets the error and then returns false.
            if (!v) return error = endedIn(number), false;
            if (number < static_cast<int>(slot.size()) &&
                slot[static_cast<std::size_t>(number)] >= 0)
                out.kept[static_cast<std::size_t>(slot[number])] = *v;
            continue;
        }
        // A replication count is taken as read, with no check for all ones before it is compared
        // with the maximum.
        const auto count = bits.read(entry.width);
        if (!count) return error = endedIn(number), false;
        if (*count > static_cast<std::uint64_t>(entry.maxCount))
            return error = "replication count " + std::to_string(*count) + " is above " +
                           std::to_string(entry.maxCount),
                   false;
        const std::size_t values = static_cast<std::size_t>(*count) * entry.group.size();
        if (keepGroups) out.groups.emplace_back();
        for (std::size_t v = 0; v < values; ++v) {
            ++number;
            const auto x = value(entry.group[v % entry.group.size()]);
            if (!x) return error = endedIn(number), false;
            if (keepGroups) out.groups.back().push_back(*x);
        }
    }
    return true;
}

BufrDecoding uncompressedData(std::span<const std::uint8_t> data, const BufrLayout& layout,
                              const std::vector<int>& kept, int subsets, bool keepGroups) {
    BufrDecoding d;
    const auto slot = slotsOf(kept);
    BitReader bits(data);
    // Past the end of a partial layout the next subset's start is unknown.
    const int placed = layout.complete ? subsets : std::min(subsets, 1);
    std::vector<DecodedSubset> out(static_cast<std::size_t>(placed));
    for (auto& s : out) {
        s.kept.assign(kept.size(), kMissingCoded);
        if (!uncompressedSubset(bits, layout, slot, keepGroups, s, d.error)) return d;
    }
    // The first subset is still given with this message, so callers see both an error and decoded
    // data.
    if (placed < subsets)
        d.error =
            "only the first of " + std::to_string(subsets) + " uncompressed subsets is placed";
    d.subsets = std::move(out);
    return d;
}

}  // namespace

BufrDecoding decodeBufrData(std::span<const std::uint8_t> data, const BufrLayout& layout,
                            const std::vector<int>& kept, int subsets, bool compressed,
                            bool keepGroups) {
    // A count of zero or less is refused before any bits are read.
    if (subsets <= 0) return {{}, "it has no subsets"};
    return compressed ? compressedData(data, layout, kept, subsets, keepGroups)
                      : uncompressedData(data, layout, kept, subsets, keepGroups);
}

// Each subset's fixed header and station lists are passed over, then every block's rows of 8-bit
// pixels are placed row by row, kRadarSide to a row. `rows` and `columns` keep the largest values
// read, even beyond the grid. A later block or subset overwrites the cells an earlier one filled.
// When the bits run out, only `into.error` is set, and the cells already placed stay.
void decodeRadarData(std::span<const std::uint8_t> data, int subsets, RadarDecoding& into) {
    BitReader bits(data);
    auto pass = [&](std::initializer_list<int> widths) {
        for (int w : widths)
            if (!bits.skip(static_cast<std::uint64_t>(w))) return false;
        return true;
    };
    auto count = [&](int width) -> std::int64_t {
        const auto v = bits.read(width);
        // -1 marks a read past the end, since every real count is unsigned.
        return v ? static_cast<std::int64_t>(*v) : -1;
    };
    const auto ended = [&] { into.error = "the data section ends inside the radar layout"; };
    for (int s = 0; s < subsets; ++s) {
        if (!pass({12, 4, 6, 5, 6, 6})) return ended();
        const auto stations = count(8);
        // Each station entry is passed over as 24 + 128 bits. Once the reader is exhausted, the
        // skip fails even for zero stations.
        if (stations < 0 || !bits.skip(static_cast<std::uint64_t>(stations) * (24 + 128)))
            return ended();
        if (!pass({800, 16, 16, 13, 13, 25, 26, 25, 26, 25, 26, 25, 26})) return ended();
        const auto more = count(8);
        if (more < 0 || !bits.skip(static_cast<std::uint64_t>(more) * (24 + 128))) return ended();
        const auto blocks = count(8);
        if (blocks < 0) return ended();
        // Every count below is bounded by the bits left: a read past the end stops the walk.
        for (std::int64_t b = 0; b < blocks; ++b) {
            if (!pass({12, 4, 6, 5, 6, 6, 12, 4, 6, 5, 6, 6, 4, 8, 8})) return ended();
            const auto rows = count(16);
            if (rows < 0) return ended();
            into.rows = std::max(into.rows, static_cast<int>(rows));
            for (std::int64_t k = 0; k < rows; ++k) {
                const auto pixels = count(16);
                if (pixels < 0) return ended();
                into.columns = std::max(into.columns, static_cast<int>(pixels));
                // Rows at or beyond kRadarSide are read past entirely, and longer rows are cut at
                // kRadarSide pixels. The rest of each row is skipped below.
                const auto placed = k < kRadarSide ? std::min<std::int64_t>(pixels, kRadarSide) : 0;
                for (std::int64_t p = 0; p < placed; ++p) {
                    const auto v = count(8);
                    if (v < 0) return ended();
                    into.grid[static_cast<std::size_t>(k * kRadarSide + p)] =
                        static_cast<std::uint8_t>(v);
                }
                // Passes over the pixels that were not placed, 8 bits each, so the next row starts
                // in the right place.
                if (!bits.skip(static_cast<std::uint64_t>(pixels - placed) * 8)) return ended();
            }
        }
    }
}

}  // namespace tesmar::formats
