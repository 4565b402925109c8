/*
 * Encodes pictures as 24-bit BMP bytes or JPEG bytes, and writes either one through the atomic
 * file writer, which replaces an existing file. Decodes JPEG and PNG files into RGB pictures after
 * checking their stated size against the import limits. libjpeg errors become failures: its error
 * handler jumps back to a setjmp point in the calling function, which destroys the codec state.
 * The BMP conversions chain a decoder with writeBmp, and the stamp helpers build the text and draw
 * mark for saved pictures.
 */
#include "viewer/display/picture_files.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "viewer/display/picture_limits.h"
#include "viewer/display/png_writer.h"

namespace tesmar::display {

namespace {

using picture_limits::importableSize;
using picture_limits::tooLarge;
using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// Appends the low `bytes` bytes of v, least significant first. For example, v = 54 with bytes = 4
// appends 36 00 00 00 in hex.
void putLe(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The error manager comes first, so libjpeg's err pointer, which points at it, can be cast back to
// the whole struct with its jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Replaces libjpeg's default exit on error. Control returns to the setjmp in jpegBytes or
// readJpeg, which then reports a failure.
void jpegFail(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(e->jump, 1);
}

}  // namespace

std::string bmpBytes(const Image24& image) {
    // Each row is padded to a multiple of four bytes. For example, a width of 5 gives 15 bytes,
    // rounded up to a stride of 16.
    const std::uint32_t stride = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
    const std::uint32_t dataBytes = stride * static_cast<std::uint32_t>(image.height);
    std::string out;
    out.reserve(54 + dataBytes);
    out += "BM";
    // The file size is the 14-byte file header plus the 40-byte info header, 54 bytes in all,
    // followed by the pixel rows.
    putLe(out, 54 + dataBytes, 4);
    // A reserved word, then the offset of the pixels, which start right after the two headers.
    putLe(out, 0, 4);
    putLe(out, 54, 4);
    // The info header: its own size, the width, and a positive height, which marks the rows as
    // stored bottom-up.
    putLe(out, 40, 4);
    putLe(out, static_cast<std::uint32_t>(image.width), 4);
    putLe(out, static_cast<std::uint32_t>(image.height), 4);
    putLe(out, 1, 2);
    putLe(out, 24, 2);
    // Compression 0 (none), the number of pixel bytes, the two resolution fields, then no palette
    // colours.
    putLe(out, 0, 4);
    putLe(out, dataBytes, 4);
    putLe(out, 2835, 4);
    putLe(out, 2835, 4);
    putLe(out, 0, 4);
    putLe(out, 0, 4);
    // Rows are written from the last picture row to the first, to match the positive height.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const auto* px = image.pixel(x, y);
            out += static_cast<char>(px[2]);  // BMP stores blue, green, red
            out += static_cast<char>(px[1]);
            out += static_cast<char>(px[0]);
        }
        // Zero bytes fill each row out to the stride.
        out.append(stride - static_cast<std::uint32_t>(image.width) * 3, '\0');
    }
    return out;
}

station::Result<bool> writeBmp(const Image24& image, const std::filesystem::path& path) {
    using R = station::Result<bool>;
    // An empty picture is refused before any file is created.
    if (image.width <= 0 || image.height <= 0) return R::failure("There is no picture to save");
    const std::string out = bmpBytes(image);
    const auto written = station::writeFileAtomically(
        path,
        [&](std::ostream& s) {
            s.write(out.data(), static_cast<std::streamsize>(out.size()));
            return true;
        },
        station::IfExists::Replace);
    if (!written) return R::failure(written.error());
    return true;
}

station::Result<std::string> jpegBytes(const Image24& image, int quality) {
    using R = station::Result<std::string>;
    if (image.width <= 0 || image.height <= 0) return R::failure("There is no picture to save");
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegFail;
    // setjmp returns nonzero when jpegFail jumps back. The compressor and any memory buffer
    // libjpeg has made so far are then freed.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return R::failure("the picture could not be encoded as JPEG");
    }
    jpeg_create_compress(&info);
    // libjpeg grows its output in memory and stores the address and length in buffer and size;
    // they are final once the compression finishes.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the size and colour space, so they are set after those. The quality
    // then overrides the quantisation tables, and TRUE limits them to baseline values.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // The fast integer transform: at the qualities the station writes, its difference to the
    // exact one is below what the eye sees, and it spares a good part of the encoding.
    info.dct_method = JDCT_IFAST;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(image.height));
    // The rows point into the picture itself; the cast only fits libjpeg's non-const row type.
    for (int y = 0; y < image.height; ++y) rows[static_cast<std::size_t>(y)] = const_cast<JSAMPROW>(image.pixel(0, y));
    // jpeg_write_scanlines may take fewer rows than it is offered, so the loop resumes at
    // next_scanline until every row is written.
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, rows.data() + info.next_scanline, info.image_height - info.next_scanline);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The encoded bytes are copied into the result before libjpeg's buffer is freed.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

station::Result<bool> writeJpeg(const Image24& image, const std::filesystem::path& path, int quality) {
    using R = station::Result<bool>;
    const auto bytes = jpegBytes(image, quality);
    // The empty-picture message is passed on as it is. Any other encoding failure is reported with
    // the destination path instead.
    if (!bytes) return R::failure(bytes.error() == "There is no picture to save" ? bytes.error()
                                                                                 : "Cannot encode " + path.string());
    const auto written = station::writeFileAtomically(
        path, [&](std::ostream& s) { return static_cast<bool>(s << *bytes); }, station::IfExists::Replace);
    if (!written) return R::failure(written.error());
    return true;
}

station::Result<Image24> readJpeg(const std::filesystem::path& path) {
    using R = station::Result<Image24>;
    // fclose closes the file on every return, including the failure reached after a jump.
    File file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return R::failure("Cannot open " + path.string());
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegFail;
    Image24 out;
    // Reached through jpegFail when any libjpeg call below meets a broken or truncated file.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return R::failure(path.filename().string() + " is not a readable JPEG file");
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    // The size stated in the header is checked before any pixel memory is allocated.
    if (!importableSize(info.image_width, info.image_height)) {
        const auto why = tooLarge(path, info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return R::failure(why);
    }
    // Output is requested in RGB, so grey and other colour JPEGs decode to three bytes per pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out = Image24(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    while (info.output_scanline < info.output_height) {
        // Each scan line is decoded straight into its own row of the picture.
        JSAMPROW row = out.pixel(0, static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

station::Result<Image24> readPng(const std::filesystem::path& path) {
    using R = station::Result<Image24>;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Only the header is read here, so the size can be checked before the pixels are decoded.
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return R::failure(path.filename().string() + " is not a readable PNG file");
    if (!importableSize(image.width, image.height)) {
        png_image_free(&image);
        return R::failure(tooLarge(path, image.width, image.height));
    }
    // libpng delivers the pixels as three bytes each, converted from whatever the file stores. A
    // row stride of 0 means tightly packed rows.
    image.format = PNG_FORMAT_RGB;
    Image24 out(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return R::failure(path.filename().string() + " is not a readable PNG file");
    }
    return out;
}

station::Result<bool> Jpeg2Bmp(const std::filesystem::path& bmp, const std::filesystem::path& jpeg) {
    // A decode failure is passed on with its message, and no BMP is written.
    const auto image = readJpeg(jpeg);
    if (!image) return station::Result<bool>::failure(image.error());
    return writeBmp(*image, bmp);
}

station::Result<bool> png2Bmp(const std::filesystem::path& bmp, const std::filesystem::path& png) {
    const auto image = readPng(png);
    if (!image) return station::Result<bool>::failure(image.error());
    return writeBmp(*image, bmp);
}

std::string stampText(const std::string& prefix, const std::string& dateLabel, const std::string& title) {
    // No blank is added after the prefix, so the prefix carries its own trailing blank.
    return prefix + dateLabel + "   " + title;
}

DrawOp stampMark(const std::string& text) {
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    // The corner sits just inside the top-left edge. Because the mark is boxed, the painter lays
    // the text on a light box.
    op.x1 = 5;
    op.y1 = 2;
    op.pen = {0, 0, 0};
    op.text = text;
    op.boxed = true;
    return op;
}

std::filesystem::path withExtension(const std::filesystem::path& chosen, const std::string& extension) {
    const std::string name = chosen.string();
    // The comparison is case-sensitive and runs on the whole name. For example, "pic.jpg" with
    // ".jpg" stays as it is, "pic" becomes "pic.jpg", and "pic.JPG" becomes "pic.JPG.jpg".
    if (name.size() >= extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        return chosen;
    return std::filesystem::path(name + extension);
}

}  // namespace tesmar::display
