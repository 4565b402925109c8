// The graphic import: the same bytes read as a JPEG, a PNG and a BMP file, and as a picture of
// any of the three kinds told by its signature; JPEG and PNG pictures are also converted to the
// 24-bit BMP the import works on. A picture that reads has the pixels its size says, its
// converted BMP is as long as its header states and reads back as the same picture, and the
// reader chosen by the signature answers as that reader does on its own.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_support.h"
#include "viewer/display/picture_files.h"
#include "viewer/display/picture_reading.h"

namespace {

namespace display = tesmar::display;
using fuzzing::require;

std::uint32_t le32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

void requireSize(const display::Image24& image) {
    require(image.width > 0 && image.height > 0, "a picture of no size");
    require(image.rgb.size() ==
                static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3,
            "a picture with another number of pixels than its size");
}

void check(const station::Result<display::Image24>& image, const station::Result<bool>& converted,
           const std::filesystem::path& bmp) {
    require(image.ok() == converted.ok(), "a picture read but not converted, or the other way");
    if (!image) return;
    requireSize(*image);
    std::ifstream in(bmp, std::ios::binary);
    const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    require(b.size() >= 54 && b.size() == le32(b, 2),
            "a BMP of another length than its header says");
    require(le32(b, 18) == static_cast<std::uint32_t>(image->width) &&
                le32(b, 22) == static_cast<std::uint32_t>(image->height),
            "a BMP of another size than its picture");
    const auto back = display::readBmp(bmp);
    require(back.ok() && back->rgb == image->rgb, "a converted BMP that does not read back");
}

// The same file read by the BMP reader and by readPicture, which picks the reader by the
// signature and answers as that reader does.
void checkEither(const std::string& bytes, const std::filesystem::path& file) {
    const auto bmp = display::readBmp(file);
    if (bmp) requireSize(*bmp);
    const auto picture = display::readPicture(file);
    if (picture) requireSize(picture->image);
    const auto kind = display::pictureFormatOf(bytes.substr(0, 8));
    if (!kind) {
        require(!picture, "a picture read without a signature");
        return;
    }
    require(!picture || picture->format == *kind,
            "a picture read as another kind than its signature");
    if (*kind == display::PictureFormat::Bmp) {
        require(bmp.ok() == picture.ok(),
                "a BMP read as a picture but not as a BMP, or the other way");
        require(!bmp || bmp->rgb == picture->image.rgb, "a BMP read to other pixels as a picture");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzzing::asText(data, size);
    const auto jpeg = fuzzing::writeFile("import.jpg", bytes);
    const auto png = fuzzing::writeFile("import.png", bytes);
    const auto bmp = fuzzing::scratch() / "converted.bmp";

    check(display::readJpeg(jpeg), display::Jpeg2Bmp(bmp, jpeg), bmp);
    check(display::readPng(png), display::png2Bmp(bmp, png), bmp);
    checkEither(std::string(bytes), fuzzing::writeFile("import.bmp", bytes));
    return 0;
}
