/*
 * Reads stored image lines through a POSIX descriptor that the reader owns. Each request computes
 * a byte offset from the scene's BlockLayout and makes one pread into the reused buffer buf_. The
 * read* methods unpack its 10-bit counts, and the packed* methods return spans into buf_ that stay
 * valid only until the next read. Missing bytes read as zero and set incomplete_, which is never
 * cleared. Copying is deleted and a move leaves the source with no descriptor.
 */
#include "viewer/scene/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "common/unpack10.h"

namespace tesmar {

using station::Result;

station::Result<LineReader> LineReader::open(const NativeScene& scene) {
    const int fd = ::open(scene.fich.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Result<LineReader>::failure("Cannot open " + scene.fich.string() + ": " + std::strerror(errno));
    struct stat st {};
    // If fstat fails the reader still opens, and fileBytes() reports 0.
    const std::int64_t bytes = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    return LineReader(fd, scene, bytes);
}

LineReader::LineReader(int fd, const NativeScene& scene, std::int64_t fileBytes)
    : fd_(fd), scene_(scene), layout_(scene.layout()), fileBytes_(fileBytes) {}

LineReader::LineReader(LineReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      scene_(std::move(other.scene_)),
      layout_(other.layout_),
      fileBytes_(other.fileBytes_),
      incomplete_(other.incomplete_),
      buf_(std::move(other.buf_)) {}

LineReader& LineReader::operator=(LineReader&& other) noexcept {
    if (this != &other) {
        // The reader's own descriptor is closed first; otherwise it would leak when the other's is
        // taken.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        scene_ = std::move(other.scene_);
        layout_ = other.layout_;
        fileBytes_ = other.fileBytes_;
        incomplete_ = other.incomplete_;
        buf_ = std::move(other.buf_);
    }
    return *this;
}

LineReader::~LineReader() {
    if (fd_ >= 0) ::close(fd_);
}

void LineReader::readAt(std::int64_t at, std::size_t n) {
    // Only what the file does not hold is zeroed: most reads fill the buffer whole.
    buf_.resize(n);
    std::size_t got = 0;
    // A negative offset reads nothing, so the whole buffer is zeroed and the reader marked
    // incomplete.
    if (at >= 0) {
        while (got < n) {
            const ssize_t r = ::pread(fd_, buf_.data() + got, n - got, static_cast<off_t>(at + static_cast<std::int64_t>(got)));
            // A read cut short by a signal is tried again; end of file (0) or any other error
            // stops the loop, and the rest is zero-filled.
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
    }
    if (got < n) {
        std::fill(buf_.begin() + static_cast<std::ptrdiff_t>(got), buf_.end(), std::uint8_t{0});
        incomplete_ = true;
    }
}

std::span<const std::uint8_t> LineReader::packedVisIr(int channel, std::int64_t u) {
    // A channel outside 1..11 or absent from the file gives an empty span, which readVisIr turns
    // into false.
    if (channel < 1 || channel > 11 || !scene_.channelPresent(channel)) return {};
    readAt(layout_.pixelOffset(channel, u), static_cast<std::size_t>(layout_.nobyco));
    return buf_;
}

std::span<const std::uint8_t> LineReader::packedVisIrPixels(int channel, std::int64_t u,
                                                            std::size_t first, std::size_t count) {
    if (channel < 1 || channel > 11 || !scene_.channelPresent(channel)) return {};
    // Four 10-bit pixels fill five bytes exactly.
    const auto record = static_cast<std::size_t>(layout_.nobyco);
    // Example: first 10, count 5 gives begin 10 / 4 * 5 = 10 and end (10 + 5 + 3) / 4 * 5 = 20.
    // Bytes 10..19 hold pixels 8..15, and the caller starts unpacking at pixel 10 % 4 = 2. Both
    // ends are clamped to the record length.
    const std::size_t begin = std::min(first / 4 * 5, record);
    const std::size_t end = std::min((first + count + 3) / 4 * 5, record);
    readAt(layout_.pixelOffset(channel, u) + static_cast<std::int64_t>(begin), end - begin);
    return buf_;
}

std::span<const std::uint8_t> LineReader::packedHrv(std::int64_t u) {
    if (!scene_.channelPresent(native::kHrvChannel)) return {};
    const auto step = static_cast<std::size_t>(layout_.hrvSubLineStep());
    // The three records are adjacent but for their line headers: one read covers them.
    readAt(layout_.pixelOffset(native::kHrvChannel, u), 2 * step + static_cast<std::size_t>(layout_.nobyco_hrv));
    return buf_;
}

bool LineReader::readVisIr(int channel, std::int64_t u, std::span<std::uint16_t> counts) {
    if (packedVisIr(channel, u).empty()) return false;
    // Values are limited to the scene's pixels per line, even when counts is longer.
    const auto n = std::min<std::size_t>(counts.size(), static_cast<std::size_t>(scene_.visir_columns));
    station::unpack10(buf_, counts.first(n));
    return true;
}

bool LineReader::readHrv(std::int64_t u, std::span<std::uint16_t> south, std::span<std::uint16_t> middle,
                         std::span<std::uint16_t> north) {
    const std::span<const std::uint8_t> all = packedHrv(u);
    if (all.empty()) return false;
    const auto record = static_cast<std::size_t>(layout_.nobyco_hrv);
    const auto step = static_cast<std::size_t>(layout_.hrvSubLineStep());
    const auto pixels = static_cast<std::size_t>(scene_.nopico_hrv);
    std::span<std::uint16_t> outs[3] = {south, middle, north};
    // Sub-record i starts at i * step in the shared buffer, and each output takes at most
    // nopico_hrv values.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto n = std::min(outs[i].size(), pixels);
        station::unpack10(all.subspan(i * step, record), outs[i].first(n));
    }
    return true;
}

}  // namespace tesmar
