// Pictures to files: the main picture with its stamp, the projection, Google-Earth overlays
// and animations.

#include <cstdlib>
#include <fstream>

#include "common/atomic_file.h"
#include "viewer/display/picture_files.h"
#include "viewer/display/png_writer.h"
#include "viewer/viewer.h"

namespace tesmar {

namespace fs = std::filesystem;
using PathResult = station::Result<fs::path>;

namespace {

// Passes a writer's failure message through unchanged, and otherwise gives back the file that was
// written.
PathResult written(const station::Result<bool>& r, const fs::path& file) {
    if (!r) return PathResult::failure(r.error());
    return file;
}

// The file is replaced atomically, and the writer reports success by the stream's state after the
// text is written.
PathResult writeText(const fs::path& file, const std::string& text) {
    const auto r = station::writeFileAtomically(
        file, [&](std::ostream& out) { return static_cast<bool>(out << text); }, station::IfExists::Replace);
    if (!r) return PathResult::failure(r.error());
    return file;
}

// The whole text must be a number. An empty string or trailing characters such as "12.5x" give
// nothing, while strtod's accepted leading spaces pass.
std::optional<double> number(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') return std::nullopt;
    return v;
}

}  // namespace

// The stamp is added after the picture's own marks, and the painter draws them all on a copy.
// Without a painter the file holds the bare picture. The extension is forced to match the chosen
// format.
PathResult Viewer::savePicture(const fs::path& chosen, PictureFormat format, const display::MarkPainter& painter) {
    if (picture.width <= 0) return PathResult::failure("There is no picture to save");
    // A copy, so the picture on screen never gets the marks burnt in.
    display::Image24 stamped = picture;
    auto drawn = pictureMarks();
    drawn.push_back(display::stampMark(display::stampText(label, formatSceneTime(scene.bsc), title)));
    if (painter) painter(stamped, drawn);
    switch (format) {
        case PictureFormat::Bmp: {
            const auto file = display::withExtension(chosen, ".bmp");
            return written(display::writeBmp(stamped, file), file);
        }
        case PictureFormat::Jpeg: {
            const auto file = display::withExtension(chosen, ".jpg");
            return written(display::writeJpeg(stamped, file, 80), file);
        }
        case PictureFormat::Png: {
            const auto file = display::withExtension(chosen, ".png");
            return written(display::writePng(stamped, file), file);
        }
    }
    // Reached only for a value outside the three enumerators.
    return PathResult::failure("unknown picture format");
}

// The projection is written as it stands, with no marks or stamp.
PathResult Viewer::saveProjectionBmp(const fs::path& chosen) {
    if (projection.width <= 0) return PathResult::failure("There is no projection to save");
    const auto file = display::withExtension(chosen, ".bmp");
    return written(display::writeBmp(projection, file), file);
}

// All four corners are checked before any file is written. A chosen "area.kml" or "area.jpg" loses
// its extension, so the pair is always written as area.jpg and area.kml.
PathResult Viewer::guarda_ge(const fs::path& chosen, const display::OverlayCorners& typed) {
    if (projection.width <= 0) return PathResult::failure("There is no projection to save");
    const auto n = number(typed.north), s = number(typed.south), e = number(typed.east), w = number(typed.west);
    if (!n || !s || !e || !w) return PathResult::failure("The corners must be numbers");
    fs::path base = chosen;
    if (base.extension() == ".kml" || base.extension() == ".jpg") base.replace_extension();
    const auto jpeg = display::withExtension(base, ".jpg");
    // The JPEG is written at quality 100 before the KML. If it fails, no KML is written and the
    // stored overlay stays as it was.
    const auto picture = written(display::writeJpeg(projection, jpeg, 100), jpeg);
    if (!picture) return picture;
    const auto kml = writeText(display::withExtension(base, ".kml"),
                               display::groundOverlayKml(base.filename().string(), typed));
    if (!kml) return kml;
    overlay = {*kml, base.filename().string(), *n, *s, *e, *w};
    return kml;
}

// The settings are read in the order north, south, east, west. A saved overlay takes precedence
// over an animation. The stored corners are never changed, so each call nudges from the corners
// last saved.
PathResult Viewer::do_nudge(const std::array<int, 4>& settings) {
    if (overlay.kml.empty()) {
        if (animation.times.empty()) return PathResult::failure("Save an overlay or make an animation first");
        auto corners = animation.corners;
        corners.north = display::nudged(corners.north, settings[0]);
        corners.south = display::nudged(corners.south, settings[1]);
        corners.east = display::nudged(corners.east, settings[2]);
        corners.west = display::nudged(corners.west, settings[3]);
        // Rewrites the index file under the same name that `ge_animation` gave it for this product
        // kind.
        return writeText(cdo() / "creas" / ("kml_" + std::to_string(animation.kind) + ".kml"),
                         display::animationKml(animation.times, corners, controls.lon, controls.lat));
    }
    // Each nudged corner is rounded to two decimals before it goes into the KML.
    const display::OverlayCorners moved{display::twoDecimals(display::nudged(overlay.north, settings[0])),
                                        display::twoDecimals(display::nudged(overlay.south, settings[1])),
                                        display::twoDecimals(display::nudged(overlay.east, settings[2])),
                                        display::twoDecimals(display::nudged(overlay.west, settings[3]))};
    return writeText(overlay.kml, display::groundOverlayKml(overlay.baseName, moved));
}

// Each file is read, rebuilt as the product chosen at the start, remapped in plate carrée, stamped
// and written to creas as ge_<scene time>.jpg. A file that fails any step is noted and passed
// over. Because each file is loaded into the viewer in turn, the viewer's scene, picture and
// projection end up as those of the last file read.
PathResult Viewer::ge_animation(const std::vector<fs::path>& files, const display::Corners& corners,
                                const display::MarkPainter& painter) {
    if (files.empty()) return PathResult::failure("No Native file was chosen");
    station::BusyScope busy(host);
    const fs::path creas = cdo() / "creas";
    std::error_code ec;
    // Errors go into `ec` rather than throwing, so an existing folder does not stop the run.
    fs::create_directories(creas, ec);
    const int kind = prodnr;
    std::vector<std::string> times;
    std::string skipped;
    for (std::size_t i = 0; i < files.size(); ++i) {
        host.progress(static_cast<int>(i), static_cast<int>(files.size()));
        const auto& file = files[i];
        auto skip = [&](const std::string& why) {
            skipped += '\n';
            skipped += file.filename().string();
            skipped += ": ";
            skipped += why;
        };
        if (!abrefiche_secre(file) || !leedatos()) {
            skip("cannot be read");
            continue;
        }
        // Set back before every rebuild so that each frame is made as the same product.
        prodnr = kind;
        const auto rebuilt = rebuildPicture();
        // A picture from `rebuildPicture` is used as given, and only when it returns nothing does
        // `geogracr` make one.
        if (!(rebuilt ? *rebuilt : geogracr())) {
            skip("its picture could not be made");
            continue;
        }
        display::RemapRequest request;
        request.corners = corners;
        request.plateCarree = true;  // Google Earth lays pictures on a latitude-longitude grid
        if (!remapPicture(request)) {
            skip("could not be remapped");
            continue;
        }
        display::Image24 frame = projection;
        // Frames carry only the stamp, not the main picture's other marks.
        if (painter) painter(frame, {display::stampMark(display::stampText(label, formatSceneTime(scene.bsc), title))});
        const auto jpeg = display::writeJpeg(frame, creas / ("ge_" + scene.bsc + ".jpg"), 80);
        if (!jpeg) {
            skip(jpeg.error());
            continue;
        }
        times.push_back(scene.bsc);
    }
    host.progress(static_cast<int>(files.size()), static_cast<int>(files.size()));
    // When no frame at all was made, the failure lists every file with its reason.
    if (times.empty()) return PathResult::failure("No frame could be made:" + skipped);
    // Remembered so that `do_nudge` can rewrite this index with moved corners.
    animation = {times, {corners.north, corners.south, corners.east, corners.west}, kind};
    const auto index = writeText(creas / ("kml_" + std::to_string(kind) + ".kml"),
                                 display::animationKml(times, animation.corners, controls.lon, controls.lat));
    // Files passed over are only reported in a message, and the index is still returned as the
    // result.
    if (index && !skipped.empty()) host.message("Some files gave no frame:" + skipped);
    return index;
}

}  // namespace tesmar
