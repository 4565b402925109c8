// PNG through libdeflate: a picture of the station is written in a few milliseconds, where
// zlib's default level took most of the time of a command-line picture. Every row is filtered
// with "Sub" (the difference to the pixel on the left), which suits both the smooth colour
// planes of the composites and the textured infrared; libdeflate's level 2 then packs it about
// as tightly as zlib's default at a tenth of the time. The container is the plain PNG layout:
// signature, IHDR, one IDAT, IEND, each chunk with its CRC.

#include "viewer/display/png_writer.h"

#include <libdeflate.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_file.h"

namespace tesmar::display {

namespace {

constexpr int kLevel = 2;
constexpr std::uint8_t kSubFilter = 1;

void putU32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void chunk(std::string& out, std::string_view type, const std::uint8_t* data, std::size_t size) {
    putU32(out, static_cast<std::uint32_t>(size));
    const auto start = out.size();
    out.append(type);
    out.append(reinterpret_cast<const char*>(data), size);
    putU32(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}

}  // namespace

std::string encodePng(const Image24& image) {
    const auto width = static_cast<std::size_t>(image.width),
               height = static_cast<std::size_t>(image.height);
    const std::size_t stride = width * 3 + 1;
    std::vector<std::uint8_t> filtered(stride * height);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* in = image.pixel(0, static_cast<int>(y));
        std::uint8_t* row = &filtered[y * stride];
        row[0] = kSubFilter;
        for (std::size_t i = 0; i < 3 && i < width * 3; ++i) row[1 + i] = in[i];
        for (std::size_t i = 3; i < width * 3; ++i)
            row[1 + i] = static_cast<std::uint8_t>(in[i] - in[i - 3]);
    }
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(kLevel), &libdeflate_free_compressor);
    if (!compressor) return {};
    std::vector<std::uint8_t> packed(
        libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
    const auto packedSize = libdeflate_zlib_compress(compressor.get(), filtered.data(),
                                                     filtered.size(), packed.data(), packed.size());
    if (packedSize == 0) return {};

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header, static_cast<std::uint32_t>(height));
    // 8 bits per sample, true colour, deflate, adaptive filtering, no interlace.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(out, "IHDR", reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
    chunk(out, "IDAT", packed.data(), packedSize);
    chunk(out, "IEND", nullptr, 0);
    return out;
}

station::Result<bool> writePng(const Image24& image, const std::filesystem::path& path) {
    using R = station::Result<bool>;
    if (image.width <= 0 || image.height <= 0) return R::failure("There is no picture to save");
    const auto bytes = encodePng(image);
    if (bytes.empty()) return R::failure("Out of memory writing " + path.string());
    const auto written = station::writeFileAtomically(
        path,
        [&](std::ostream& s) {
            return static_cast<bool>(
                s.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
        },
        station::IfExists::Replace);
    if (!written) return R::failure("Cannot write " + path.string() + ": " + written.error());
    return true;
}

}  // namespace tesmar::display
