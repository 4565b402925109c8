/*
 * Writes the orbit simulator's outputs under a station folder: the scan bitmaps go in their own
 * subfolder and the love text goes in its own file. writeOrbitScan builds a picture from a scan,
 * lets the painter draw its marks, and writes it as a BMP named by the scan's number.
 * writeLoveText replaces its file atomically.
 */
#include "viewer/analysis/orbit_files.h"

#include <system_error>

#include "common/atomic_file.h"
#include "viewer/analysis/orbit_pictures.h"
#include "viewer/display/picture_files.h"

namespace tesmar::analysis {

namespace fs = std::filesystem;

station::Result<fs::path> orbitScanFolder(const fs::path& station) {
    const auto folder = station / kOrbitScanFolder;
    std::error_code ec;
    // An error from creating the folder is not reported here; is_directory decides, so a folder
    // that already exists passes.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec))
        return station::Result<fs::path>::failure("Cannot make the folder " + folder.string());
    return folder;
}

station::Result<fs::path> writeOrbitScan(const fs::path& folder, const OrbitScan& scan,
                                         const display::MarkPainter& painter) {
    auto picture = scanPicture(scan);
    // Without a painter the bitmap holds the bare image, with no marks.
    if (painter) painter(picture.image, picture.marks);
    const auto path = folder / orbitScanFileName(scan.k);
    const auto written = display::writeBmp(picture.image, path);
    if (!written) return station::Result<fs::path>::failure(written.error());
    return path;
}

station::Result<fs::path> writeLoveText(const fs::path& station, const std::string& text) {
    const auto path = station / kLoveFile;
    const auto written = station::writeFileAtomically(
        path, [&](std::ostream& out) { return static_cast<bool>(out << text); },
        station::IfExists::Replace);
    if (!written) return station::Result<fs::path>::failure(written.error());
    return path;
}

}  // namespace tesmar::analysis
