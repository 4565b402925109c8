#pragma once
// Group processing of the pictures of a station's images/ folder: which files take part, one
// piece of work per picture, and the results saved into images_p/ under the picture's stem.
// A picture that fails is reported and the others go on; nothing is written into images/.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/compose/graphic_import.h"
#include "viewer/display/picture_reading.h"
#include "viewer/display/remap.h"
#include "viewer/scene/data_window.h"
#include "viewer/scene/native_scene.h"
#include "viewer/scene/navigation.h"

namespace tesmar::compose {

// The quality of the results of a group.
inline constexpr int kGroupJpegQuality = 98;

enum class GroupSources {
    JpegThenBmp,  // every JPEG, then every BMP (group enhance)
    JpegOnly,     // every JPEG (Mercator group)
};

// The files of `images` that take part, each once: JPEG names (.jpg, .jpeg), then BMP names
// (.bmp) when asked, the extension in any case, each kind in name order. Folders are left
// out. Refused when the folder is missing or holds none of them.
station::Result<std::vector<std::filesystem::path>> groupSources(
    const std::filesystem::path& images, GroupSources which);

// File > "Import graph": the picture that ends on screen. The first JPEG is shown and then
// replaced by the first BMP, so it is the first BMP when there is one, else the first JPEG.
station::Result<std::filesystem::path> importGraphPicture(const std::filesystem::path& images);

// Saves a group's result as JPEG of quality 98 into `folder` (created when missing) as
// <stem>.jpg, through a temporary name renamed when complete. Gives the file written.
station::Result<std::filesystem::path> mapea_guarda(const display::Image24& picture,
                                                    const std::filesystem::path& folder,
                                                    const std::string& stem);

struct GroupFailure {
    std::string file;    // the source's file name
    std::string reason;  // why it gave no result
};

struct GroupOutcome {
    std::vector<std::string> written;  // the names written into the results folder, in order
    std::vector<GroupFailure> failed;
};

// What becomes of one picture read from its file.
using PictureWork = std::function<station::Result<display::Image24>(const display::ReadPicture&)>;
// Told after each source, for a window that shows the progress.
using GroupProgress = std::function<void(const std::filesystem::path& source, bool written)>;

// Reads each source, runs `work` on it and saves what it gives with mapea_guarda into
// `results`. Two sources of one stem (photo.jpg and photo.bmp) would give the same result
// name: the second is reported instead of overwriting the first one's result.
GroupOutcome runGroup(const std::vector<std::filesystem::path>& sources,
                      const std::filesystem::path& results, const PictureWork& work,
                      const GroupProgress& progress = {});

// Group enhance's work: import, then the fine contrast.
PictureWork enhanceWork(const FineContrast& contrast, int gsize = kImportColumns,
                        int gsizev = kImportRows);

// The Native file's window a Mercator group takes its pictures to show.
struct MercatorFrame {
    const NativeScene* scene = nullptr;
    DataWindow window;
    nav::Context nav;
    display::RemapRequest request;  // corners and options of the projection
};

// One picture as the picture of the frame's window (it must be exactly that picture's size),
// remapped to the frame's projection, in its own colours.
station::Result<display::Image24> remapImported(const display::Image24& picture,
                                                const MercatorFrame& frame);

// Mercator group's work: remapImported on every picture.
PictureWork mercatorWork(const MercatorFrame& frame);

}  // namespace tesmar::compose
