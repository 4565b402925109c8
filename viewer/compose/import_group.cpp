/*
 * Gathers the picture files of a folder, runs one piece of work on each and saves every result as
 * a JPEG named after its source's stem. groupSources picks and orders the files. runGroup drives
 * each one through readPicture, the given PictureWork and mapea_guarda, and records it as written
 * or failed without stopping the others. enhanceWork builds work that shares one raster across a
 * group, and mercatorWork builds work that remaps each picture through remapImported.
 */
#include "viewer/compose/import_group.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include "viewer/display/picture_files.h"

namespace tesmar::compose {

namespace fs = std::filesystem;
using display::Image24;
using display::Raster;

namespace {

std::string lowered(std::string s) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127, whose char value
    // may be negative.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool isJpegName(const fs::path& p) {
    const auto e = lowered(p.extension().string());
    return e == ".jpg" || e == ".jpeg";
}

bool isBmpName(const fs::path& p) {
    return lowered(p.extension().string()) == ".bmp";
}

}  // namespace

// Every filesystem call takes an error_code, so a missing folder or a failed listing comes back as
// a failure rather than an exception.
station::Result<std::vector<fs::path>> groupSources(const fs::path& images, GroupSources which) {
    using R = station::Result<std::vector<fs::path>>;
    std::error_code ec;
    if (!fs::is_directory(images, ec))
        return R::failure("there is no picture folder " + images.string());
    std::vector<fs::path> jpegs, bmps;
    for (fs::directory_iterator it(images, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        // An entry whose kind cannot be read counts as not a regular file and is skipped, and its
        // error does not end the listing.
        if (!it->is_regular_file(kind)) continue;
        if (isJpegName(it->path()))
            jpegs.push_back(it->path());
        else if (which == GroupSources::JpegThenBmp && isBmpName(it->path()))
            bmps.push_back(it->path());
    }
    if (ec) return R::failure("cannot list " + images.string() + ": " + ec.message());
    // The folder listing's order differs between file systems: name order is the same everywhere.
    std::sort(jpegs.begin(), jpegs.end());
    std::sort(bmps.begin(), bmps.end());
    // JPEGs go first, so with both kinds every BMP follows every JPEG, whatever their names.
    jpegs.insert(jpegs.end(), bmps.begin(), bmps.end());
    if (jpegs.empty())
        return R::failure(images.string() + (which == GroupSources::JpegOnly
                                                 ? " holds no JPEG picture"
                                                 : " holds no JPEG or BMP picture"));
    return jpegs;
}

station::Result<fs::path> importGraphPicture(const fs::path& images) {
    const auto sources = groupSources(images, GroupSources::JpegThenBmp);
    if (!sources) return station::Result<fs::path>::failure(sources.error());
    // groupSources fails rather than giving an empty list, so front() always has an element here.
    const auto bmp = std::find_if(sources->begin(), sources->end(), isBmpName);
    return bmp != sources->end() ? *bmp : sources->front();
}

station::Result<fs::path> mapea_guarda(const Image24& picture, const fs::path& folder,
                                       const std::string& stem) {
    using R = station::Result<fs::path>;
    std::error_code ec;
    // create_directories succeeds without error when the folder already exists.
    fs::create_directories(folder, ec);
    if (ec) return R::failure("cannot create " + folder.string() + ": " + ec.message());
    const auto target = folder / (stem + ".jpg");
    const auto written = display::writeJpeg(picture, target, kGroupJpegQuality);
    if (!written) return R::failure(written.error());
    return target;
}

GroupOutcome runGroup(const std::vector<fs::path>& sources, const fs::path& results,
                      const PictureWork& work, const GroupProgress& progress) {
    GroupOutcome outcome;
    // A stem is recorded only after a successful save, so if photo.jpg fails to read, photo.bmp
    // may still write photo.jpg.
    std::set<std::string> stemsDone;
    for (const auto& source : sources) {
        const auto name = source.filename().string();
        const auto stem = source.stem().string();
        // Each failure is recorded and reported to progress as not written, and the loop then
        // moves to the next source.
        const auto fail = [&](std::string why) {
            outcome.failed.push_back({name, std::move(why)});
            if (progress) progress(source, false);
        };
        if (stemsDone.contains(stem)) {
            fail("its result " + stem +
                 ".jpg was already written from another picture in this run");
            continue;
        }
        const auto picture = display::readPicture(source);
        if (!picture) {
            fail(picture.error());
            continue;
        }
        const auto result = work(*picture);
        if (!result) {
            fail(result.error());
            continue;
        }
        const auto saved = mapea_guarda(*result, results, stem);
        if (!saved) {
            fail(saved.error());
            continue;
        }
        stemsDone.insert(stem);
        outcome.written.push_back(saved->filename().string());
        if (progress) progress(source, true);
    }
    return outcome;
}

PictureWork enhanceWork(const FineContrast& contrast, int gsize, int gsizev) {
    // One raster for the whole group: every picture writes the cells it renders.
    auto g = std::make_shared<Raster>();
    return
        [g, contrast, gsize, gsizev](const display::ReadPicture& read) -> station::Result<Image24> {
            const auto geo = importPicture(read.image, *g, gsize, gsizev);
            // importPicture gives an empty geometry when the picture fills no cells, and
            // enhanceImported is not run then.
            if (geo.empty())
                return station::Result<Image24>::failure("the picture is too small to import");
            return enhanceImported(*g, geo, contrast);
        };
}

station::Result<Image24> remapImported(const Image24& picture, const MercatorFrame& frame) {
    using R = station::Result<Image24>;
    // Refused before any work when the frame has no scene, its window gives no cells, or the
    // picture's size differs from the window's.
    if (frame.scene == nullptr)
        return R::failure("there is no Native file to place the picture on");
    const auto geo = display::PictureGeometry::visIr(frame.window);
    if (geo.empty()) return R::failure("the Native file's window is empty");
    if (picture.width != geo.width || picture.height != geo.height)
        return R::failure("the picture is " + std::to_string(picture.width) + " x " +
                          std::to_string(picture.height) + ", not the window's " +
                          std::to_string(geo.width) + " x " + std::to_string(geo.height));
    // g holds the picture on the window's cells as the source of the remap, and gp receives the
    // projected cells.
    auto g = std::make_unique<Raster>();
    auto gp = std::make_unique<Raster>();
    // The picture is the window's picture, so every pixel goes back to the cell it was drawn from.
    for (int y = 0; y < geo.height; ++y)
        for (int x = 0; x < geo.width; ++x)
            for (int p = 0; p < 3; ++p)
                g->at(p, geo.rasterRow(y), geo.rasterCol(x)) = picture.pixel(x, y)[p];
    // The options are changed on a copy, so the frame's own request stays as it is for the next
    // picture.
    auto request = frame.request;
    request.polar = false;
    request.towns = request.waterBounds = false;
    const auto projected =
        display::remap(*frame.scene, frame.window, frame.nav, false, *g, request, *gp);
    if (!projected.ok) return R::failure(projected.error);
    display::PictureGeometry grid;
    // The projection reports its last row and column inclusively, so each of the grid's sizes is
    // one more.
    grid.width = projected.lastCol + 1;
    grid.height = projected.lastRow + 1;
    grid.lastRow = projected.lastRow;
    grid.lastCol = projected.lastCol;
    // The picture already has its colours: the projection copies its bytes, never stretches them.
    const auto look = display::projectionLook(*gp, grid, 0, false, true, false);
    return display::bitmapea_cp(*gp, grid, look);
}

PictureWork mercatorWork(const MercatorFrame& frame) {
    // The frame is captured by value, but its scene pointer must stay valid for as long as the
    // work is used.
    return [frame](const display::ReadPicture& read) { return remapImported(read.image, frame); };
}

}  // namespace tesmar::compose
