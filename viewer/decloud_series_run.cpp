#include "viewer/decloud_series_run.h"

#include <map>

#include "viewer/analysis/decloud_series.h"
#include "viewer/display/picture_files.h"
#include "viewer/display/png_writer.h"
#include "viewer/viewer.h"

namespace tesmar {

namespace {

// What a step must share with the series' first composed file: the work plane it carries is
// laid out by the window, so another stored area or other bounds would misalign it.
struct WindowKey {
    int sol = 0, nol = 0, eac = 0, wec = 0;
    int fil = 0, lal = 0, fic = 0, lac = 0, degra = 0;
    bool operator==(const WindowKey&) const = default;
};

WindowKey keyOf(const Viewer& v) {
    const auto& s = v.scene;
    const auto& w = v.window;
    return {s.sol, s.nol, s.eac, s.wec, w.fil, w.lal, w.fic, w.lac, w.degra};
}

std::vector<analysis::SeriesCandidate> candidates(const std::vector<std::filesystem::path>& files) {
    std::vector<analysis::SeriesCandidate> out;
    for (const auto& f : files) {
        const auto header = readNativeHeader(f);
        if (header) out.push_back({f, header->bsc, ""});
        else out.push_back({f, "", header.error()});
    }
    return out;
}

}  // namespace

std::vector<DecloudFileOutcome> runDecloudSeries(Viewer& v,
                                                 const std::vector<std::filesystem::path>& files,
                                                 const DecloudRunOptions& options) {
    std::vector<DecloudFileOutcome> out;
    const auto order = analysis::orderSeries(candidates(files));
    for (const auto& s : order.skipped) out.push_back({s.file, "", {}, 0, s.reason, {}});
    const auto prods = v.cdo() / "prods";
    std::error_code ec;
    // A series of which no file can be read leaves the station as it was.
    if (!order.entries.empty()) std::filesystem::create_directories(prods, ec);

    // The series starts and ends with a clear work plane: each step carries it on.
    v.fx.clear();
    std::optional<WindowKey> firstWindow;
    std::map<std::string, std::filesystem::path> byTime;  // pictures written, by scene time
    for (std::size_t k = 0; k < order.entries.size(); ++k) {
        const auto& entry = order.entries[k];
        if (options.progress) options.progress(k, order.entries.size(), entry.file);
        DecloudFileOutcome o{entry.file, entry.bsc, {}, 0, {}, {}};
        const auto skip = [&](std::string why) {
            o.skipped = std::move(why);
            out.push_back(o);
        };
        if (!v.abrefiche_secre(entry.file)) {
            skip("the file cannot be read");
            continue;
        }
        v.lee_fecha();
        if (!v.leedatos()) {
            skip("the window cannot be placed on this file");
            continue;
        }
        if (firstWindow && keyOf(v) != *firstWindow) {
            skip("its stored area or window differs from the series' first picture");
            continue;
        }
        // "Full first image" belongs to the first file actually composed.
        int written = 0;
        if (!v.superseis_fbb(options.filters, !firstWindow, written)) {
            skip("it could not be composed (" + v.title + ")");
            continue;
        }
        if (!firstWindow) firstWindow = keyOf(v);
        o.clearCells = written;

        display::Image24 stamped = v.picture;
        auto marks = v.pictureMarks();
        marks.push_back(display::stampMark(display::stampText(v.label, formatSceneTime(v.scene.bsc), v.title)));
        if (options.painter) options.painter(stamped, marks);
        const auto jpeg = prods / analysis::decloudPictureName(entry.bsc);
        if (const auto saved = display::writeJpeg(stamped, jpeg, 80); !saved) {
            skip("its picture could not be saved: " + saved.error());
            continue;
        }
        if (options.png) {
            if (const auto saved = display::writePng(stamped, prods / analysis::decloudPictureName(entry.bsc, ".png"));
                !saved)
                o.note = "the PNG copy could not be saved: " + saved.error();
        }
        if (const auto earlier = byTime.find(entry.bsc); earlier != byTime.end())
            o.note = "replaces the picture of " + earlier->second.filename().string() + " (the same time)";
        byTime[entry.bsc] = entry.file;
        o.picture = jpeg;
        out.push_back(o);
    }
    v.fx.clear();
    // As the desktop leaves it: the last composed picture on screen, channel 9 current.
    v.ncha = 9;
    v.controls.channel = std::string("9");
    v.wavef();
    v.lee();
    v.lee_fecha();
    return out;
}

}  // namespace tesmar
