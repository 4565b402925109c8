/*
 * Recognises a picture file by its first bytes and decodes it into an RGB picture: JPEG and PNG
 * through picture_files, BMP here. readBmp reads the whole file into memory and checks every
 * header value it uses before it reads a pixel. Each value is tested against the bytes actually
 * present and against the import limits, so a short or inconsistent file yields a failure that
 * names the problem. Uncompressed 24-bit and 8-bit palette BMPs are accepted, stored either
 * bottom-up or top-down.
 */
#include "viewer/display/picture_reading.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "viewer/display/picture_files.h"
#include "viewer/display/picture_limits.h"

namespace tesmar::display {

namespace {

// The BMP file header holds the signature, the file size, reserved words and the offset of the
// pixels, 14 bytes before the info header.
constexpr std::uint64_t kFileHeaderBytes = 14;
// The fields read are those of the 40-byte header; the longer ones (108, 124 bytes) only add
// colour-space fields after them.
constexpr std::uint64_t kInfoHeaderBytes = 40;
// The compression word of an uncompressed BMP.
constexpr std::uint32_t kUncompressed = 0;

// Little-endian words at offsets the caller has checked to lie inside `b`.
std::uint32_t le16(const std::string& b, std::size_t at) {
    // Each byte is taken as unsigned before shifting, so bytes above 127 do not sign-extend. For
    // example, bytes 36 00 in hex give 54.
    return static_cast<std::uint8_t>(b[at]) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}
std::uint32_t le32(const std::string& b, std::size_t at) {
    // Two 16-bit halves, the low one first.
    return le16(b, at) | le16(b, at + 2) << 16;
}

// Names the compression codes for the refusal message; any other value is reported by its number.
std::string compressionName(std::uint32_t compression) {
    switch (compression) {
        case 1:
            return "run-length compressed (RLE8)";
        case 2:
            return "run-length compressed (RLE4)";
        case 3:
        case 6:
            return "bit-field";
        case 4:
            return "JPEG-compressed";
        case 5:
            return "PNG-compressed";
    }
    return "compressed (method " + std::to_string(compression) + ")";
}

}  // namespace

const char* formatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Jpeg:
            return "jpeg";
        case PictureFormat::Png:
            return "png";
        case PictureFormat::Bmp:
            return "bmp";
    }
    // Reached only for a value outside the three formats.
    return "";
}

station::Result<PictureFormat> pictureFormatOf(const std::string& b) {
    using R = station::Result<PictureFormat>;
    // True when b begins with all of s, so a head shorter than a signature never matches it.
    const auto starts = [&](std::string_view s) {
        return b.size() >= s.size() && b.compare(0, s.size(), s) == 0;
    };
    // The three checks need at most the 8 bytes that readPicture reads.
    if (starts("\xFF\xD8\xFF")) return PictureFormat::Jpeg;
    if (starts("\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
    if (starts("BM")) return PictureFormat::Bmp;
    return R::failure("not a JPEG, PNG or BMP picture");
}

station::Result<Image24> readBmp(const std::filesystem::path& path) {
    using R = station::Result<Image24>;
    const std::string name = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    if (!in) return R::failure("Cannot open " + path.string());
    // The whole file is read at once, and every later offset is checked against this size.
    const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::uint64_t size = b.size();

    // Every length below is the file's own word until checked against the bytes present;
    // sums are taken in 64 bits so that no stated value can wrap them.
    if (b.compare(0, 2, "BM") != 0) return R::failure(name + " is not a BMP file");
    // Enough bytes are needed for the file header plus the size word of the info header at offset
    // 14.
    if (size < kFileHeaderBytes + 4)
        return R::failure(name + " is cut short inside its BMP header");
    const std::uint64_t infoBytes = le32(b, 14);
    // Headers shorter than 40 bytes do not hold the fields read below at these offsets.
    if (infoBytes < kInfoHeaderBytes)
        return R::failure(
            name + " has a " + std::to_string(infoBytes) +
            "-byte BMP header; only Windows BMP headers of 40 bytes or more can be imported");
    // After this check, offsets 14 to 53 lie inside the file, which covers every field read below.
    if (kFileHeaderBytes + infoBytes > size)
        return R::failure(name + " is cut short inside its BMP header");

    const std::uint64_t pixelsAt = le32(b, 10);
    // Width and height are signed in the header, so the words are reinterpreted as 32-bit signed
    // values.
    const auto width = static_cast<std::int32_t>(le32(b, 18));
    const auto storedHeight = static_cast<std::int32_t>(le32(b, 22));
    const std::uint32_t planes = le16(b, 26);
    const std::uint32_t bits = le16(b, 28);
    const std::uint32_t compression = le32(b, 30);
    const std::uint32_t coloursUsed = le32(b, 46);

    if (planes != 1)
        return R::failure(name + " states " + std::to_string(planes) + " planes; a BMP has 1");
    if (compression != kUncompressed)
        return R::failure(
            name + " is a " + compressionName(compression) +
            " BMP; only uncompressed 24-bit and 8-bit palette BMP pictures can be imported");
    if (bits != 24 && bits != 8)
        return R::failure(name + " is a " + std::to_string(bits) +
                          "-bit BMP; only 24-bit and 8-bit palette BMP pictures can be imported");
    // A negative height stores the top row first; the usual positive one the bottom row.
    const bool bottomUp = storedHeight > 0;
    // The height is widened to 64 bits before negating, so the most negative stored height does
    // not overflow. Its magnitude of 2^31 is then refused by the picture limit.
    const std::int64_t height = bottomUp ? storedHeight : -static_cast<std::int64_t>(storedHeight);
    // A zero or negative width, or a zero height, counts as an empty picture.
    if (width <= 0 || height == 0)
        return R::failure(name + " states " + std::to_string(width) + " x " +
                          std::to_string(storedHeight) + " pixels, an empty picture");
    if (!picture_limits::importableSize(static_cast<std::uint64_t>(width),
                                        static_cast<std::uint64_t>(height)))
        return R::failure(picture_limits::tooLarge(path, static_cast<std::uint64_t>(width),
                                                   static_cast<std::uint64_t>(height)));

    // The palette follows the header, before the pixels: four bytes (blue, green, red, unused)
    // per colour, as many as the header says, 0 meaning all 256.
    const std::uint64_t paletteAt = kFileHeaderBytes + infoBytes;
    // The pixel offset must lie inside the file and after both headers, so the palette fits
    // between them.
    if (pixelsAt > size)
        return R::failure(name + " states its pixels start at byte " + std::to_string(pixelsAt) +
                          ", past its end at byte " + std::to_string(size));
    if (pixelsAt < paletteAt)
        return R::failure(name + " states its pixels start at byte " + std::to_string(pixelsAt) +
                          ", inside its " + std::to_string(paletteAt) + "-byte header");
    std::uint64_t paletteSize = 0;
    if (bits == 8) {
        // For example, coloursUsed = 16 gives a 16-colour palette of 64 bytes, which must end at
        // or before the pixels.
        paletteSize = coloursUsed == 0 ? 256 : coloursUsed;
        if (paletteSize > 256)
            return R::failure(name + " states a palette of " + std::to_string(paletteSize) +
                              " colours, more than 8 bits can index");
        if (paletteAt + 4 * paletteSize > pixelsAt)
            return R::failure(name + " states a palette of " + std::to_string(paletteSize) +
                              " colours that does not fit between its header and its pixels");
    }

    // Rows are padded to whole 4-byte words.
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * (bits / 8);
    // For example, an 8-bit picture 5 wide has 5-byte rows stored in a stride of 8. A 24-bit
    // picture 5 wide has 15 bytes in a stride of 16.
    const std::uint64_t stride = (rowBytes + 3) & ~std::uint64_t{3};
    // Both factors are bounded by the limit check, at most 16384 rows with a stride of at most
    // 49152, so the product fits easily in 64 bits.
    const std::uint64_t needed = stride * static_cast<std::uint64_t>(height);
    // pixelsAt was checked to be at most size, so the subtraction cannot wrap.
    if (size - pixelsAt < needed)
        return R::failure(name + " is cut short: its " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels need " + std::to_string(needed) +
                          " bytes, it has " + std::to_string(size - pixelsAt));

    // After the limit check, both sides fit in an int.
    Image24 out(width, static_cast<int>(height));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(b.data());
    const std::uint8_t* palette = bytes + paletteAt;
    for (std::int64_t r = 0; r < height; ++r) {
        const std::uint8_t* src = bytes + pixelsAt + static_cast<std::uint64_t>(r) * stride;
        // Bottom-up files hold the last picture row first. For example, with a height of 3, row 0
        // of the file lands in picture row 2.
        std::uint8_t* dst = out.pixel(0, static_cast<int>(bottomUp ? height - 1 - r : r));
        for (std::int32_t x = 0; x < width; ++x, dst += 3) {
            const std::uint8_t* bgr = src;
            if (bits == 24) {
                src += 3;
            } else {
                const std::uint32_t index = *src++;
                // An index past the stated palette fails the whole read.
                if (index >= paletteSize)
                    return R::failure(name + " uses colour " + std::to_string(index) +
                                      ", beyond its palette of " + std::to_string(paletteSize) +
                                      " colours");
                bgr = palette + 4 * index;
            }
            // The file's bytes are blue, green, red; the picture stores red first.
            dst[0] = bgr[2];
            dst[1] = bgr[1];
            dst[2] = bgr[0];
        }
    }
    return out;
}

station::Result<ReadPicture> readPicture(const std::filesystem::path& path) {
    using R = station::Result<ReadPicture>;
    std::ifstream in(path, std::ios::binary);
    if (!in) return R::failure("Cannot open " + path.string());
    // At most 8 bytes are read, the length of the longest signature. A shorter file keeps only
    // what it has, so it cannot match a longer signature.
    std::string head(8, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const auto format = pictureFormatOf(head);
    if (!format) return R::failure(path.filename().string() + " is " + format.error());
    // The chosen reader opens the file again itself; this stream only served to read the
    // signature.
    auto image = *format == PictureFormat::Jpeg  ? readJpeg(path)
                 : *format == PictureFormat::Png ? readPng(path)
                                                 : readBmp(path);
    if (!image) return R::failure(image.error());
    // The format that was found is returned along with the picture.
    return ReadPicture{std::move(*image), *format};
}

}  // namespace tesmar::display
