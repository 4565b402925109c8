/*
 * Builds the stamp text for a saved glass view, draws it onto a copy of the view, and writes a
 * view as a JPEG under a name ending in .jpg or .jpeg. The steps do not depend on each other:
 * saveGlassView writes whatever view it is given, stamped or not.
 */
#include "viewer/analysis/glass_save.h"

#include <algorithm>
#include <cctype>

#include "viewer/analysis/fixed_text.h"
#include "viewer/display/picture_files.h"

namespace tesmar::analysis {

std::string glassStampText(const std::string& pictureStamp, std::optional<nav::GeoPoint> place) {
    if (!place) return pictureStamp;
    // Longitude and latitude are rounded to whole degrees, so 12.6 and -0.3 give "[13 ,0]", with
    // no negative zero.
    return pictureStamp + " around lonlat= [" + fixedText(place->lon, 0) + " ," +
           fixedText(place->lat, 0) + "]";
}

display::Image24 stampedGlassView(const display::Image24& view, const std::string& stamp,
                                  const display::MarkPainter& painter) {
    display::Image24 stamped = view;
    if (painter) painter(stamped, {display::stampMark(stamp)});
    return stamped;
}

std::filesystem::path glassJpegName(const std::filesystem::path& chosen) {
    std::string extension = chosen.extension().string();
    // The extension is lower-cased, so ".JPG" or ".Jpeg" is kept as it is and does not get a
    // second extension.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".jpg" || extension == ".jpeg") return chosen;
    // Any other extension stays and ".jpg" is added after it: "view.png" becomes "view.png.jpg".
    return std::filesystem::path(chosen.string() + ".jpg");
}

station::Result<std::filesystem::path> saveGlassView(const display::Image24& view,
                                                     const std::filesystem::path& chosen) {
    using R = station::Result<std::filesystem::path>;
    // A path that ends in a separator has no filename, so it is refused before any name is formed.
    if (chosen.empty() || !chosen.has_filename()) return R::failure("No file name was given");
    const auto file = glassJpegName(chosen);
    const auto written = display::writeJpeg(view, file, kGlassJpegQuality);
    if (!written) return R::failure(written.error());
    return file;
}

}  // namespace tesmar::analysis
