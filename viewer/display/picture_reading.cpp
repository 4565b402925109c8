#include "viewer/display/picture_reading.h"

#include <fstream>

#include "viewer/display/picture_files.h"

namespace tesmar::display {

const char* formatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Jpeg:
            return "jpeg";
        case PictureFormat::Png:
            return "png";
        case PictureFormat::Bmp:
            return "bmp";
    }
    return "";
}

station::Result<PictureFormat> pictureFormatOf(const std::string& b) {
    using R = station::Result<PictureFormat>;
    const auto starts = [&](std::string_view s) { return b.size() >= s.size() && b.compare(0, s.size(), s) == 0; };
    if (starts("\xFF\xD8\xFF")) return PictureFormat::Jpeg;
    if (starts("\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
    if (starts("BM")) return PictureFormat::Bmp;
    return R::failure("not a JPEG, PNG or BMP picture");
}

station::Result<Image24> readBmp(const std::filesystem::path& path) {
    return station::Result<Image24>::failure(path.filename().string() +
                                             ": BMP pictures cannot be read yet");
}

station::Result<ReadPicture> readPicture(const std::filesystem::path& path) {
    using R = station::Result<ReadPicture>;
    std::ifstream in(path, std::ios::binary);
    if (!in) return R::failure("Cannot open " + path.string());
    std::string head(8, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const auto format = pictureFormatOf(head);
    if (!format) return R::failure(path.filename().string() + " is " + format.error());
    auto image = *format == PictureFormat::Jpeg  ? readJpeg(path)
                 : *format == PictureFormat::Png ? readPng(path)
                                                 : readBmp(path);
    if (!image) return R::failure(image.error());
    return ReadPicture{std::move(*image), *format};
}

}  // namespace tesmar::display
