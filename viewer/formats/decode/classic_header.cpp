#include "viewer/formats/decode/classic_header.h"

#include <array>

namespace {

struct Overrun {};

// Big-endian fields of the header, each checked to lie inside the file.
class HeaderWalk {
  public:
    HeaderWalk(std::istream& in, std::uint64_t size, bool wide)
        : in_(in), size_(size), wide_(wide) {}

    std::uint64_t field(int bytes) {
        need(static_cast<std::uint64_t>(bytes));
        std::array<unsigned char, 8> b{};
        in_.read(reinterpret_cast<char*>(b.data()), bytes);
        if (!in_) throw Overrun{};
        at_ += static_cast<std::uint64_t>(bytes);
        std::uint64_t v = 0;
        for (int k = 0; k < bytes; ++k) v = v << 8 | b[static_cast<std::size_t>(k)];
        return v;
    }
    std::uint64_t word() { return field(4); }
    // A count or a length: 8 bytes in CDF-5, else 4.
    std::uint64_t count() { return field(wide_ ? 8 : 4); }
    // `n` things of at least `each` bytes follow.
    void fits(std::uint64_t n, std::uint64_t each) const {
        if (n > (size_ - at_) / each) throw Overrun{};
    }
    // Skips `n` bytes padded to a multiple of four.
    void skip(std::uint64_t n) {
        fits(n, 1);
        const std::uint64_t padded = n + (4 - n % 4) % 4;
        need(padded);
        in_.seekg(static_cast<std::streamoff>(padded), std::ios::cur);
        at_ += padded;
    }
    void name() { skip(count()); }

  private:
    void need(std::uint64_t n) const {
        if (n > size_ - at_) throw Overrun{};
    }
    std::istream& in_;
    std::uint64_t size_, at_ = 4;
    bool wide_;
};

constexpr std::uint64_t kDimensionTag = 0x0A, kVariableTag = 0x0B, kAttributeTag = 0x0C;

// The bytes of one value of an external type, or 0 for a type no classic file holds.
std::uint64_t typeBytes(std::uint64_t type) {
    switch (type) {
        case 1:
        case 2:
        case 7:
            return 1;  // byte, char, ubyte
        case 3:
        case 8:
            return 2;  // short, ushort
        case 4:
        case 5:
        case 9:
            return 4;  // int, float, uint
        case 6:
        case 10:
        case 11:
            return 8;  // double, int64, uint64
        default:
            return 0;
    }
}

// A list's tag and count: an absent list is two zeros.
std::uint64_t listOf(HeaderWalk& w, std::uint64_t tag, std::uint64_t leastEach) {
    const std::uint64_t t = w.word(), n = w.count();
    if (t == 0 && n == 0) return 0;
    if (t != tag) throw Overrun{};
    w.fits(n, leastEach);
    return n;
}

void attributes(HeaderWalk& w) {
    const std::uint64_t n = listOf(w, kAttributeTag, 12);
    for (std::uint64_t k = 0; k < n; ++k) {
        w.name();
        const std::uint64_t bytes = typeBytes(w.word());
        if (bytes == 0) throw Overrun{};
        const std::uint64_t values = w.count();
        w.fits(values, bytes);
        w.skip(values * bytes);
    }
}

}  // namespace

std::optional<std::string> classicHeaderRefusal(std::istream& in, std::uint64_t size) {
    char magic[4] = {};
    if (!in.read(magic, 4) || magic[0] != 'C' || magic[1] != 'D' || magic[2] != 'F')
        return std::nullopt;
    const int version = magic[3];
    if (version != 1 && version != 2 && version != 5) return std::nullopt;  // the library says
    try {
        HeaderWalk w(in, size, version == 5);
        w.count();  // the number of records
        const std::uint64_t dims = listOf(w, kDimensionTag, 8);
        for (std::uint64_t k = 0; k < dims; ++k) {
            w.name();
            w.count();
        }
        attributes(w);
        const std::uint64_t vars = listOf(w, kVariableTag, 24);
        for (std::uint64_t k = 0; k < vars; ++k) {
            w.name();
            const std::uint64_t ranks = w.count();
            w.fits(ranks, version == 5 ? 8 : 4);
            for (std::uint64_t r = 0; r < ranks; ++r) w.count();
            attributes(w);
            w.word();                       // type
            w.count();                      // size
            w.field(version == 1 ? 4 : 8);  // where its values begin
        }
    } catch (const Overrun&) {
        return "its classic netCDF header states more than the file holds";
    }
    return std::nullopt;
}
