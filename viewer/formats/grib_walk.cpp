/*
 * Finds each "GRIB" marker in a byte buffer, measures the message by its edition's length field
 * and walks its sections before anything decodes it. walkGrib bounds each message against the
 * file. walkEdition1 and walkEdition2 bound each section against the message and take the grid
 * template, Ni and Nj from it. checkGrid then applies the same grid limits to both editions. Every
 * measured message is recorded in file order with an error that is empty only when it may be
 * decoded. A stated length past the file's end stops the walk, and an unknown edition byte is
 * passed over as stray letters.
 */
#include "viewer/formats/grib_walk.h"

#include <algorithm>
#include <string_view>

namespace tesmar::formats {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Big-endian unsigned read of n bytes (at most 8) starting at `at`; the caller keeps at + n inside
// b. Example: bytes 01 02 03 with n = 3 give 0x010203 = 66051.
std::uint64_t be(Bytes b, std::size_t at, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < n; ++k) v = (v << 8) | b[at + k];
    return v;
}

bool endsInSevens(Bytes m) {
    return m.size() >= 4 && std::string_view(reinterpret_cast<const char*>(m.data() + m.size() - 4), 4) == "7777";
}

// A point count of -1 means the message states none (edition 1), which skips the Ni x Nj
// comparison.
std::string checkGrid(WalkedMessage& w, std::int64_t points) {
    if (w.gridTemplate != 0 && w.gridTemplate != 90)
        return (w.edition == 1 ? "grid type " : "grid template 3.") + std::to_string(w.gridTemplate) +
               " is not drawn (only latitude/longitude and space view grids are)";
    if (w.Ni <= 0 || w.Nj <= 0) return "the grid has no points along one axis";
    // Each side is checked before the product, which two 32-bit sides would overflow.
    if (w.Ni > kMaxGridPoints || w.Nj > kMaxGridPoints || w.Ni * w.Nj > kMaxGridPoints)
        return "the grid has more than 16777216 points";
    if (points >= 0 && points != w.Ni * w.Nj)
        return "its point count " + std::to_string(points) + " is not Ni x Nj (" + std::to_string(w.Ni) + " x " +
               std::to_string(w.Nj) + ")";
    return {};
}

// Edition 1: indicator, product definition, grid description, optional bitmap, data, "7777";
// three-byte section lengths.
std::string walkEdition1(Bytes m, WalkedMessage& w) {
    // Sections start after the 8-byte indicator. Each bound subtracts 4 so no section may reach
    // into the "7777" trailer; walkGrib's minimum length keeps m.size() - 4 from underflowing.
    std::size_t at = 8;
    auto section = [&](const char* name, std::size_t minimum, std::size_t& start) -> std::string {
        if (at + 3 > m.size() - 4) return std::string("the ") + name + " section runs past the message's end";
        const auto len = be(m, at, 3);
        if (len < minimum || len > m.size() - 4 - at)
            return std::string("the ") + name + " section's length " + std::to_string(len) + " does not fit the message";
        start = at;
        at += len;
        return {};
    };
    std::size_t pds = 0, gds = 0, other = 0;
    if (auto e = section("product definition", 28, pds); !e.empty()) return e;
    // The product definition's flag byte decides which sections follow: 0x80 a grid description
    // (required here), 0x40 a bitmap.
    const auto flags = m[pds + 7];
    if (!(flags & 0x80)) return "it has no grid description";
    if (auto e = section("grid description", 32, gds); !e.empty()) return e;
    if (flags & 0x40)
        if (auto e = section("bitmap", 6, other); !e.empty()) return e;
    if (auto e = section("data", 11, other); !e.empty()) return e;
    // The grid type is one byte, and Ni and Nj are two bytes each, so edition-1 sides are at most
    // 65535.
    w.gridTemplate = m[gds + 5];
    w.Ni = static_cast<std::int64_t>(be(m, gds + 6, 2));
    w.Nj = static_cast<std::int64_t>(be(m, gds + 8, 2));
    return checkGrid(w, -1);
}

// Edition 2: sections walked by their numbers; the local section 2 is optional and sections
// 2 to 7 may repeat for further fields of the same message.
std::string walkEdition2(Bytes m, WalkedMessage& w) {
    // Sections start after the 16-byte indicator and are walked until the trailer; each states a
    // 4-byte length and a 1-byte number.
    std::size_t at = 16;
    int last = 0;
    bool grid = false, data = false;
    std::int64_t points = -1;
    while (at < m.size() - 4) {
        if (at + 5 > m.size() - 4) return "a section runs past the message's end";
        const auto len = be(m, at, 4);
        const int number = m[at + 4];
        if (len < 5 || len > m.size() - 4 - at)
            return "section " + std::to_string(number) + "'s length " + std::to_string(len) + " does not fit the message";
        // The first section must be 1. After that a section either follows its predecessor, or
        // comes as 3 right after 1 (skipping the local section 2), or starts a further field as 2,
        // 3 or 4 after a 7. Example: 1,3,4,5,6,7,4,5,6,7 passes, while 1,4 fails at the 4.
        const bool inOrder = (last == 0 && number == 1) || (last >= 1 && number >= 2 && number <= 7 &&
                                                             (number == last + 1 || (last == 1 && number == 3) ||
                                                              (last == 7 && (number == 2 || number == 3 || number == 4))));
        if (!inOrder) return "section " + std::to_string(number) + " is out of order";
        // Only the first grid section is read; grids of further fields in the same message are
        // walked but not checked.
        if (number == 3 && !grid) {
            // Nj's four bytes at offset 34 end at byte 38, so a shorter section would read past
            // itself.
            if (len < 38) return "the grid section is too short for a grid";
            points = static_cast<std::int64_t>(be(m, at + 6, 4));
            w.gridTemplate = static_cast<int>(be(m, at + 12, 2));
            w.Ni = static_cast<std::int64_t>(be(m, at + 30, 4));
            w.Nj = static_cast<std::int64_t>(be(m, at + 34, 4));
            grid = true;
        }
        if (number == 7) data = true;
        last = number;
        at += len;
    }
    if (!grid) return "it has no grid section";
    // The last section before the trailer must be a 7, so a field left without its data section is
    // refused.
    if (!data || last != 7) return "it has no data section";
    return checkGrid(w, points);
}

}  // namespace

GribWalk walkGrib(Bytes file) {
    GribWalk walk;
    std::size_t from = 0;
    constexpr std::string_view kGrib = "GRIB";
    // The bytes are searched as text, so a buffer without "GRIB" yields no messages and no stop.
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    while (true) {
        const auto at = text.find(kGrib, from);
        if (at == std::string_view::npos) break;
        WalkedMessage w;
        w.index = static_cast<int>(walk.messages.size());
        w.offset = static_cast<std::int64_t>(at);
        // Sixteen bytes cover the edition-2 indicator, enough to read the edition byte and either
        // edition's length field.
        if (file.size() - at < 16) {
            walk.stop = "message " + std::to_string(w.index) + " is cut short by the file's end";
            break;
        }
        w.edition = file[at + 7];
        std::uint64_t length = 0;
        if (w.edition == 1) {
            length = be(file, at + 4, 3);
        } else if (w.edition == 2) {
            length = be(file, at + 8, 8);
        } else {
            // Not a message we can measure: perhaps the letters inside other bytes.
            from = at + 1;
            continue;
        }
        if (length > file.size() - at) {
            walk.stop = "message " + std::to_string(w.index) + " runs past the file's end (" + std::to_string(length) +
                        " bytes stated, " + std::to_string(file.size() - at) + " left)";
            break;
        }
        // Edition 1 needs its 8-byte indicator, the smallest product-definition, grid and data
        // sections its walk accepts (28, 32, 11) and the trailer, 83 bytes. Edition 2 needs its
        // 16-byte indicator, 21 further bytes and the trailer, 41.
        const std::size_t minimum = w.edition == 1 ? 8 + 28 + 32 + 11 + 4 : 16 + 21 + 4;
        w.length = static_cast<std::int64_t>(length);
        const Bytes m = file.subspan(at, length);
        // A message that fails here is still recorded, so indexes keep counting messages in file
        // order.
        if (length < minimum) w.error = "its length " + std::to_string(length) + " is too short for a message";
        else if (!endsInSevens(m)) w.error = "it does not end in 7777";
        else w.error = w.edition == 1 ? walkEdition1(m, w) : walkEdition2(m, w);
        walk.messages.push_back(std::move(w));
        // The search resumes past the message; the floor of 4 moves past this "GRIB" even when the
        // stated length is 0, which would otherwise find the same marker forever.
        from = at + std::max<std::size_t>(length, 4);
    }
    return walk;
}

}  // namespace tesmar::formats
