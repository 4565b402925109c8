/*
 * Finds and checks BUFR messages by position alone. walkBufr scans for each "BUFR" marker, reads
 * section 0's total length and edition, and passes a message whose length fits the file to
 * readSections. That function steps through sections 1 to 4 by their three-byte lengths and fills
 * in the subset count, the compression flag, the first descriptor and where section 4's data lies.
 * Every marker found becomes one BufrMessage, either sound or carrying its error, in file order.
 */
#include "viewer/formats/bufr_walk.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace tesmar::formats {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Big-endian value of n bytes; callers keep at + n inside the span. Bytes 00 01 2C read as three
// give 300.
std::int64_t be(Bytes b, std::int64_t at, int n) {
    std::int64_t v = 0;
    for (int k = 0; k < n; ++k) v = (v << 8) | b[static_cast<std::size_t>(at + k)];
    return v;
}

// Section 0 (8 bytes), section 1, the optional section 2, section 3, section 4 (4 header
// bytes at least) and "7777": nothing shorter can be a message.
constexpr std::int64_t kShortestMessage = 8 + 17 + 8 + 4 + 4;

// Fills the sections of a message whose total length already fits the file.
std::string readSections(Bytes m, BufrMessage& w) {
    if (w.edition < 2 || w.edition > 4)
        return "edition " + std::to_string(w.edition) + " is not read";
    const auto end = static_cast<std::int64_t>(m.size()) - 4;  // where "7777" starts
    if (std::string_view(reinterpret_cast<const char*>(m.data() + end), 4) != "7777")
        return "it does not end in 7777";
    std::int64_t at = 8;
    // Reads the three-byte length at `at`, requires it to be at least `minimum` and to stop before
    // "7777", then records the start and moves on.
    auto section = [&](int number, std::int64_t minimum, std::int64_t& start) -> std::string {
        if (at + 3 > end)
            return "section " + std::to_string(number) + " runs past the message's end";
        const auto len = be(m, at, 3);
        if (len < minimum || len > end - at)
            return "section " + std::to_string(number) + "'s length " + std::to_string(len) +
                   " does not fit the message";
        start = at;
        at += len;
        return {};
    };
    std::int64_t s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    // Edition 4 widened the centre fields, which moves the flags from octet 8 to octet 10.
    const std::int64_t flagOctet = w.edition == 4 ? 10 : 8;
    if (auto e = section(1, w.edition == 4 ? 22 : 17, s1); !e.empty()) return e;
    // The flag octet is counted from 1, hence the −1.
    w.hasSection2 = (m[static_cast<std::size_t>(s1 + flagOctet - 1)] & 0x80) != 0;
    if (w.hasSection2)
        if (auto e = section(2, 4, s2); !e.empty()) return e;
    if (auto e = section(3, 9, s3); !e.empty()) return e;
    if (auto e = section(4, 4, s4); !e.empty()) return e;
    w.subsets = static_cast<int>(be(m, s3 + 4, 2));
    w.compressed = (m[static_cast<std::size_t>(s3 + 6)] & 0x40) != 0;
    const auto d = be(m, s3 + 7, 2);
    // The descriptor packs F into 2 bits, X into 6 and Y into 8: 3 10 008 is 3·16384 + 10·256 + 8
    // = 51720.
    w.F = static_cast<int>(d >> 14);
    w.X = static_cast<int>((d >> 8) & 0x3f);
    w.Y = static_cast<int>(d & 0xff);
    const auto s4len = be(m, s4, 3);
    // m starts at w.offset, so adding it makes dataOffset count from the file's start.
    w.dataOffset = w.offset + s4 + 4;
    w.dataLength = s4len - 4;
    if (w.subsets == 0) return "it has no subsets";
    return {};
}

}  // namespace

std::string BufrMessage::descriptor() const {
    char text[16];
    std::snprintf(text, sizeof text, "%d %02d %03d", F, X, Y);
    return text;
}

BufrWalk walkBufr(Bytes file) {
    BufrWalk walk;
    const auto size = static_cast<std::int64_t>(file.size());
    const std::string_view all(reinterpret_cast<const char*>(file.data()), file.size());
    std::int64_t from = 0;
    while (from < size) {
        const auto found = all.find("BUFR", static_cast<std::size_t>(from));
        if (found == std::string_view::npos) break;
        BufrMessage w;
        w.offset = static_cast<std::int64_t>(found);
        // Section 0 takes 8 bytes, through the edition octet.
        if (w.offset + 8 > size) {
            w.error = "the file ends inside its first section";
            walk.messages.push_back(w);
            break;
        }
        w.totalLength = be(file, w.offset + 4, 3);
        w.edition = file[static_cast<std::size_t>(w.offset + 7)];
        if (w.totalLength < kShortestMessage) {
            w.error = "its length " + std::to_string(w.totalLength) + " is below its sections";
        } else if (w.totalLength > size - w.offset) {
            w.error = "its length " + std::to_string(w.totalLength) + " runs past the file's end";
        } else {
            w.error = readSections(file.subspan(static_cast<std::size_t>(w.offset),
                                                static_cast<std::size_t>(w.totalLength)),
                                   w);
        }
        // A length that holds is trusted to find the next message; any other is not, and the
        // search goes on just after this marker.
        const bool lengthHolds =
            w.totalLength >= kShortestMessage && w.totalLength <= size - w.offset;
        // An unsound message with a length that holds is still searched past by four bytes, so a
        // true message inside it can be found.
        from = lengthHolds && w.sound() ? w.offset + w.totalLength : w.offset + 4;
        walk.messages.push_back(std::move(w));
    }
    return walk;
}

}  // namespace tesmar::formats
