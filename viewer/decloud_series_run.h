#pragma once
// The de-cloud series run on the viewer: the chosen Native files in time order, one de-cloud
// step each on the work plane they share, every composed picture stamped and saved as
// prods/Debbq_<time>.jpg. A file that cannot be used is skipped and reported, and the series
// goes on with the next; afterwards the work plane is cleared and channel 9 is current again.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "viewer/compose/decloud.h"
#include "viewer/display/overlays.h"

namespace tesmar {

class Viewer;

struct DecloudFileOutcome {
    std::filesystem::path file;
    std::string bsc;
    std::filesystem::path picture;  // written; empty when skipped
    int clearCells = 0;
    std::string skipped;  // why the file gave no picture
    std::string note;     // e.g. that it replaced the picture of an earlier file of its time
};

struct DecloudRunOptions {
    compose::DecloudFilters filters;
    bool png = false;  // a lossless copy beside each JPEG
    display::MarkPainter painter;
    // Told before each file, for the desktop to show the progress.
    std::function<void(std::size_t index, std::size_t count, const std::filesystem::path& file)>
        progress;
};

std::vector<DecloudFileOutcome> runDecloudSeries(Viewer& v,
                                                 const std::vector<std::filesystem::path>& files,
                                                 const DecloudRunOptions& options);

}  // namespace tesmar
