/*
 * Reads a segment image through POSIX descriptors. SegmentFile holds one open regular file and its
 * size, and checkSegmentFile tests the single named file. readSegmentWindow opens every sibling
 * segment 1 .. n, notes which are absent or short, then walks the sampled lines of the window. For
 * each line, lineSource finds the segment and row, and lineSpan gives the one byte range to read.
 * sampleAt and sampleByte then turn each sampled pixel into a byte written to every requested
 * plane.
 */
#include "viewer/missions/segment_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <set>

#include "common/positioned_read.h"
#include "common/unpack10.h"
#include "common/xrit_header.h"

namespace tesmar::missions {

namespace {

// One segment file, open for the length of a read.
class SegmentFile {
public:
    explicit SegmentFile(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        // A descriptor that opens but is not a regular file, or whose fstat fails, is closed at
        // once, so open() is false and size stays 0.
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
            size_ = st.st_size;
        } else if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    // Copying is deleted so that no two objects close the same descriptor.
    SegmentFile(const SegmentFile&) = delete;
    SegmentFile& operator=(const SegmentFile&) = delete;
    ~SegmentFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool open() const { return fd_ >= 0; }
    std::int64_t size() const { return size_; }
    // Reads n bytes at `at`; what the file does not hold reads as zero. False when short.
    bool read(std::int64_t at, std::uint8_t* out, std::size_t n) const { return station::readFullyAt(fd_, at, out, n); }

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
};

std::uint32_t bigEndian32(const std::uint8_t* b) {
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

// The header length a segment states: the primary header's total length at offset 4.
std::optional<std::int64_t> statedHeader(const SegmentFile& f) {
    std::array<std::uint8_t, 8> head{};
    // The first byte must be the primary header type. The length is big-endian in bytes 4 .. 7;
    // for example, 00 00 01 00 gives 256.
    if (!f.read(0, head.data(), head.size()) || head[0] != station::xrit::kPrimaryHeader) return std::nullopt;
    return bigEndian32(head.data() + 4);
}

// The bytes of pixels [first, last) of a line, from the start of what holds `first`, and
// the index within them of pixel `first`.
struct Span {
    std::int64_t offset = 0;  // within the line
    std::size_t bytes = 0;
    int firstPixel = 0;  // the pixel the span starts with
};
Span lineSpan(SampleKind kind, int first, int last, int lineBytes) {
    Span s;
    switch (kind) {
        case SampleKind::Byte:
            s.offset = first, s.bytes = static_cast<std::size_t>(last - first), s.firstPixel = first;
            break;
        case SampleKind::BigEndian16:
            s.offset = 2 * first, s.bytes = static_cast<std::size_t>(2 * (last - first)), s.firstPixel = first;
            break;
        case SampleKind::Packed10: {
            // Four pixels fill five bytes: start at the group of `first`.
            const int group = first / 4;
            // The end is rounded up to a whole group and capped at the line length. For example,
            // with first 10 and last 30: group 2, offset 10, firstPixel 8, bytes min(40,
            // lineBytes) - 10, and pixel 10 is index 2 of the span.
            s.offset = 5 * group;
            s.firstPixel = 4 * group;
            s.bytes = static_cast<std::size_t>(std::min<std::int64_t>((last + 3) / 4 * 5, lineBytes) - s.offset);
            break;
        }
    }
    return s;
}

unsigned sampleAt(SampleKind kind, const std::vector<std::uint8_t>& span, int index) {
    // index counts from the span's firstPixel, not from the start of the line.
    const auto i = static_cast<std::size_t>(index);
    switch (kind) {
        case SampleKind::Byte: return span[i];
        case SampleKind::BigEndian16: return (unsigned{span[2 * i]} << 8) | span[2 * i + 1];
        case SampleKind::Packed10: return station::unpackPixel(span, i);
    }
    return 0;
}

}  // namespace

LineSource lineSource(const LritFamily& f, int line) {
    const int lps = f.linesPerSegment;
    const int s = line / lps;
    const int row = line % lps;
    return {s + 1, f.id == LritFamilyId::Goes ? row + 1 : row};
}

std::uint8_t sampleByte(SampleKind kind, unsigned sample) {
    switch (kind) {
        case SampleKind::Byte: return static_cast<std::uint8_t>(sample);
        // 16-bit samples are divided by 4 and capped, so 1020 and 1100 both give 255. 10-bit
        // samples are masked to 10 bits first, so they never pass 255.
        case SampleKind::BigEndian16: return static_cast<std::uint8_t>(std::min(sample / 4, 255u));
        case SampleKind::Packed10: return static_cast<std::uint8_t>((sample & 0x3FFu) / 4);
    }
    return 0;
}

station::Result<bool> checkSegmentFile(const std::filesystem::path& path, const NamedSegment& segment) {
    using R = station::Result<bool>;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return R::failure(path.string() + ": no such file");
    if (!std::filesystem::is_regular_file(path, ec)) return R::failure(path.string() + ": not a segment file");
    const SegmentFile f(path);
    if (!f.open()) return R::failure(path.string() + ": cannot be read: " + std::strerror(errno));
    std::string head(static_cast<std::size_t>(std::min<std::int64_t>(f.size(), 65535)), '\0');
    f.read(0, reinterpret_cast<std::uint8_t*>(head.data()), head.size());
    const auto parsed = station::xrit::parseHeader(head);
    const bool himawari = segment.family.id == LritFamilyId::Himawari;
    // Himawari is exempt from the family's header length because each of its segments states its
    // own. Every family still needs the file to hold the whole parsed header.
    if (!parsed || (!himawari && parsed->totalHeaderLength != static_cast<std::uint32_t>(segment.header)) ||
        f.size() < static_cast<std::int64_t>(parsed->totalHeaderLength))
        return R::failure(path.string() + ": not a " + std::string(segment.family.key) +
                          " segment (no header of " + std::to_string(segment.header) + " bytes)");
    return true;
}

SegmentRead readSegmentWindow(const std::filesystem::path& dir, const NamedSegment& segment,
                              const LritWindow& w, display::Raster& g, std::initializer_list<int> planes) {
    const LritFamily& f = segment.family;
    SegmentRead out;
    const int width = w.width(), height = w.height();
    // The window's cells are cleared in each plane, capped at the raster size, even before an
    // empty window returns, so no bytes of an earlier picture remain.
    for (const int p : planes)
        for (int r = 0; r < height && r < display::kRasterRows; ++r)
            std::memset(g.row(p, r), 0, static_cast<std::size_t>(std::min(width, display::kRasterCols)));
    if (w.empty()) return out;

    // The segments, their header lengths, and whether each is whole.
    const int n = f.segments;
    // Slot 0 stays unused so that segment numbers index directly; headers start at the family's
    // length.
    std::vector<std::unique_ptr<SegmentFile>> files(static_cast<std::size_t>(n) + 1);
    std::vector<std::int64_t> headers(files.size(), segment.header);
    std::set<int> missing;
    const std::int64_t dataBytes = static_cast<std::int64_t>(f.linesPerSegment) * f.lineBytes();
    for (int k = 1; k <= n; ++k) {
        auto file = std::make_unique<SegmentFile>(dir / lritSiblingName(segment, k));
        if (!file->open()) {
            missing.insert(k);
            continue;
        }
        // Himawari segments state their own header length; each is checked against its size.
        if (f.id == LritFamilyId::Himawari) {
            const auto stated = statedHeader(*file);
            // A Himawari header outside 16 .. file size marks the segment missing, and its file is
            // not kept.
            if (!stated || *stated < 16 || *stated > file->size()) {
                missing.insert(k);
                continue;
            }
            headers[static_cast<std::size_t>(k)] = *stated;
        }
        // A file shorter than its header plus all its lines is listed as missing but still kept,
        // so the lines it does hold are read.
        if (file->size() < headers[static_cast<std::size_t>(k)] + dataBytes) missing.insert(k);
        files[static_cast<std::size_t>(k)] = std::move(file);
    }

    const int d = w.degra;
    const Span span = lineSpan(f.sample, w.ficp, w.lacp, f.lineBytes());
    std::vector<std::uint8_t> bytes(span.bytes);
    const int firstSampled = (w.ficp + d - 1) / d * d;
    for (int u = (w.filp + d - 1) / d * d; u < w.lalp; u += d) {
        const int row = (u - w.filp) / d;
        if (row >= display::kRasterRows) break;
        const LineSource src = lineSource(f, u - 1);
        const auto* file = src.segment <= n ? files[static_cast<std::size_t>(src.segment)].get() : nullptr;
        // Lines past the last segment, in a missing segment, or on the shifted GOES row past a
        // segment's end keep the zeros cleared above.
        if (!file || src.row >= f.linesPerSegment) continue;  // zeros
        const std::int64_t at = headers[static_cast<std::size_t>(src.segment)] +
                                static_cast<std::int64_t>(src.row) * f.lineBytes() + span.offset;
        // A short read lists the segment, but the bytes are still used.
        if (!file->read(at, bytes.data(), bytes.size())) missing.insert(src.segment);
        for (int i = firstSampled; i < w.lacp; i += d) {
            const int col = (i - w.ficp) / d;
            if (col >= display::kRasterCols) break;
            const std::uint8_t v = sampleByte(f.sample, sampleAt(f.sample, bytes, i - span.firstPixel));
            for (const int p : planes) g.at(p, row, col) = v;
        }
    }
    // The set keeps the list sorted, with each segment listed once.
    out.missingSegments.assign(missing.begin(), missing.end());
    return out;
}

}  // namespace tesmar::missions
