// The automatic product cycle: every entry of product.txt made from the newest slot into
// prods/, unattended. An entry that cannot be made is reported and skipped; the settings it
// changes do not reach the next entry.

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "viewer/display/picture_files.h"
#include "viewer/anaglyph_display.h"
#include "viewer/missions/goes_product.h"
#include "viewer/viewer.h"

namespace tesmar {

namespace fs = std::filesystem;

namespace {

std::optional<int> wholeNumber(const std::string& text) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return std::nullopt;
    return static_cast<int>(v);
}

// What the builder of an entry's code makes, before zoom, remap and slice.
bool build(Viewer& v, const Viewer::ProductJob& job, std::string& why) {
    const auto& e = job.entry;
    switch (e.code) {
        case 's':
            v.controls.channel = e.box1;
            if (job.slice) v.controls.heightFocus = false;
            v.nomcan();
            return v.geogracr();
        case 'c':
            v.controls.red = e.box1;
            v.controls.green = e.box2;
            v.controls.blue = e.box3;
            return v.composite();
        case 'd':
            v.controls.red = e.box1;
            v.controls.green = e.box2;
            if (job.slice) v.controls.heightFocus = false;
            return v.two_channel_tt();
        case 'f':
        case 'n':
            v.controls.channel = std::string("2");
            v.nomcan();
            if (!v.geogracr()) return false;
            return e.code == 'f' ? v.runRecipe(*compose::findRecipe("airmass")) : v.night();
        case 'h':
            return v.hr_colour() && v.hr_colo({{e.box1, e.box2, e.box3}});
        case 'b':
            v.controls.channel = e.box1;
            return showSingleAnaglyph(v);
        case 'g': {
            const auto channel = products::goesProductChannel(e.box1);
            const auto segment = missions::goesProductSegment(v.cdo() / "lrit", v.scene.bsc, channel);
            if (!segment) {
                why = "no GOES image of the hour before the slot in lrit/";
                return false;
            }
            return showLrit(v, *segment, channel.empty());
        }
        case 'a': {
            v.controls.channel = e.box1;
            const auto box = wholeNumber(e.box1);
            TwoSatelliteReport report;
            if (!showTwoSatelliteAnaglyph(v, box && *box < 4, &report)) return false;
            // A Meteosat-7 part of zeros would float a false layer before the eyes: not saved.
            if (!report.result.complete()) {
                why = "Meteosat-7 infrared segments missing in " + report.sources.meteosat7Dir.string();
                return false;
            }
            return true;
        }
        default:
            why = std::string("product code '") + e.code +
                  "' needs imagery this station does not make yet";
            return false;
    }
}

}  // namespace

Viewer::ProductJob Viewer::ProductJob::of(const products::ProductEntry& e) {
    ProductJob job;
    job.entry = e;
    job.zoom = e.zoom();
    job.mercator = e.mercator();
    job.cornersLine = e.header;
    job.slice = e.slice();
    job.lower = e.sliceLower();
    job.upper = e.sliceUpper();
    return job;
}

Viewer::ProductRun Viewer::makeProduct(const products::ProductEntry& e, const fs::path& dir,
                                       const display::MarkPainter& painter) {
    const auto output = products::productOutput(e, scene.bsc);
    if (!output) {
        return {e.header, {}, products::noOutputReason(e), 0, {}};
    }
    auto job = ProductJob::of(e);
    job.file = dir / output->fileName;
    job.separator = output->separator;
    job.titleWord = output->titleWord;
    job.quality = output->quality;
    return makeProduct(job, painter);
}

Viewer::ProductRun Viewer::makeProduct(const ProductJob& job, const display::MarkPainter& painter) {
    const auto& e = job.entry;
    const auto started = std::chrono::steady_clock::now();
    ProductRun run;
    run.entry = e.header;
    // Every entry starts from the same settings, and leaves them as it found them.
    const Controls savedControls = controls;
    const auto savedComplex = complex;
    const auto savedHrv = hrvColour;
    const bool savedUnattended = unattended;
    const bool savedQuiet = gate.quiet;
    unattended = true;
    gate.quiet = true;
    gate.lastMessage.clear();
    auto finish = [&](std::string why) {
        // What a command would have shown in a dialog says best why the entry failed.
        if (!why.empty() && !gate.lastMessage.empty()) why += ": " + gate.lastMessage;
        if (why.empty()) run.note = gate.lastMessage;
        run.why = std::move(why);
        gate.quiet = savedQuiet;
        controls = savedControls;
        showChannelName();  // the entry holds its own channel again, not the product's
        complex = savedComplex;
        hrvColour = savedHrv;
        unattended = savedUnattended;
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return run;
    };

    const auto detail = wholeNumber(e.detail);
    if (!detail) return finish("the detail line \"" + e.detail + "\" is not a whole number");
    controls.lon = e.lon;
    controls.lat = e.lat;
    controls.scopeSlider = std::clamp(*detail, 1, 5);
    controls.automaticStretch = true;
    std::string why;
    if (!build(*this, job, why)) return finish(why.empty() ? "the picture could not be made" : why);
    if (title.find(job.titleWord) == std::string::npos || (e.code == 'h' && prodnr != 4))
        return finish("the picture made is not the one asked for (" + title + ")");
    // GOES pictures are neither zoomed nor remapped: their window is not the scene's. The
    // two-satellite anaglyph keeps the picture kind of before, which zooming would rebuild.
    if (job.zoom && e.code != 'g' && e.code != 'a') {
        clickposx = picture.width / 2;
        clickposy = picture.height / 2;
        if (!zoomin()) return finish("the picture could not be zoomed");
    }
    display::Image24 image = picture;
    if (job.mercator && e.code != 'g') {
        const auto offered = mercator(false);
        if (!offered) return finish("the picture could not be remapped");
        const auto line = display::mercadea(job.cornersLine, *offered);
        display::RemapRequest request;
        request.corners = line.corners;
        request.oneToOne = line.oneToOne;
        if (!remapPicture(request)) return finish("the picture could not be remapped");
        image = projection;
    }
    if (job.slice && (e.code == 's' || e.code == 'd')) {
        compose::ColourSliceSettings slice;
        slice.lower = job.lower;
        slice.upper = job.upper;
        const bool sliced = job.mercator ? colourslice3(slice) : colourslice(slice);
        if (!sliced) return finish("the colour slice could not be applied");
        image = job.mercator ? projection : picture;
    }
    if (shown.incomplete) return finish("the file ends early: an incomplete picture is not saved");
    // Towns and coasts placed on the main picture do not fit the projection.
    auto drawn = job.mercator && e.code != 'g' ? std::vector<display::DrawOp>{} : pictureMarks();
    drawn.push_back(display::stampMark(label + formatSceneTime(scene.bsc) + job.separator + title));
    if (painter) painter(image, drawn);
    std::error_code ec;
    fs::create_directories(job.file.parent_path(), ec);
    // The anaglyphs are saved as bitmaps: JPEG would blur their red and cyan apart.
    const auto written = job.quality == 0 ? display::writeBmp(image, job.file)
                                          : display::writeJpeg(image, job.file, job.quality);
    if (!written) return finish(written.error());
    run.file = job.file;
    return finish({});
}

namespace {

// Entries that write the same file are made one after the other on one thread, in list order,
// so the later one replaces the earlier as it always did.
std::vector<std::vector<int>> byOutputFile(const std::vector<products::ProductEntry>& entries,
                                           const std::string& slot) {
    std::vector<std::vector<int>> groups;
    std::map<std::string, std::size_t> groupOf;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const auto output = products::productOutput(entries[static_cast<std::size_t>(i)], slot);
        if (!output) {
            groups.push_back({i});
            continue;
        }
        const auto [it, fresh] = groupOf.emplace(output->fileName, groups.size());
        if (fresh) groups.emplace_back();
        groups[it->second].push_back(i);
    }
    return groups;
}

}  // namespace

std::unique_ptr<Viewer> Viewer::productPartner(station::Host& quietHost) const {
    auto partner = std::make_unique<Viewer>(quietHost, clock, cdo_);
    partner->gsize = gsize;
    partner->gsizev = gsizev;
    partner->controls = controls;
    partner->complex = complex;
    partner->hrvColour = hrvColour;
    partner->label = label;
    partner->lang = lang;
    partner->townFile = townFile;
    partner->coastBitmap = coastBitmap;
    partner->goesCoastBitmap = goesCoastBitmap;
    partner->media = media;
    partner->contraste = contraste;
    partner->colourEditorOpen = colourEditorOpen;
    partner->unattended = true;
    partner->gate.quiet = true;
    if (!partner->abrefiche_secre(scene.fich)) return nullptr;
    return partner;
}

std::vector<Viewer::ProductRun> Viewer::makeProducts(
    const std::vector<products::ProductEntry>& entries, const fs::path& dir,
    const display::MarkPainter& painter) {
    const int total = static_cast<int>(entries.size());
    const auto groups = byOutputFile(entries, scene.bsc);
    std::vector<ProductRun> runs(entries.size());
    std::atomic<std::size_t> nextGroup{0};
    std::atomic<int> done{0};
    // Each thread makes whole groups on its own viewer, with its own reader of the file; an
    // entry that throws is reported like any other that fails.
    const auto work = [&](Viewer& v, bool reports) {
        for (std::size_t g; (g = nextGroup++) < groups.size();)
            for (const int i : groups[g]) {
                if (reports) host.progress(done, total);
                auto& run = runs[static_cast<std::size_t>(i)];
                try {
                    run = v.makeProduct(entries[static_cast<std::size_t>(i)], dir, painter);
                } catch (const std::exception& e) {
                    run = {entries[static_cast<std::size_t>(i)].header,
                           {},
                           std::string("the picture could not be made: ") + e.what(),
                           0,
                           {}};
                }
                ++done;
            }
    };
    station::ConsoleHost quiet;
    std::unique_ptr<Viewer> partner;
    if (productThreads > 1 && groups.size() > 1) partner = productPartner(quiet);
    std::thread other;
    if (partner) other = std::thread(work, std::ref(*partner), false);
    work(*this, true);
    if (other.joinable()) other.join();
    return runs;
}

std::vector<Viewer::ProductRun> Viewer::tualotuyo(const display::MarkPainter& painter,
                                                  const fs::path& nativeFile) {
    fs::path file = nativeFile;
    if (file.empty()) {
        cualesdatea();
        file = cdo() / "nats" / (datea + ".nat");
    }
    if (!fs::exists(file)) return {};
    const auto key = readSceneTime(file);
    // One slot is made once: the scene time inside the file is the key.
    if (key && *key == date_ante) return {};
    const bool wasQuiet = gate.quiet;
    gate.quiet = true;
    const bool opened = key && abrefiche_secre(file);
    gate.quiet = wasQuiet;
    if (!opened) {
        // Said once per file and version, not at every tick while it stays broken.
        std::error_code ec;
        const auto id = file.string() + "@" +
                        std::to_string(fs::last_write_time(file, ec).time_since_epoch().count());
        if (id == unreadable_ante) return {};
        unreadable_ante = id;
        return {{file.filename().string(), {}, "the Native file cannot be read", 0, {}}};
    }
    station::BusyScope busy(host);
    std::ifstream in(cdo() / "product.txt");
    std::stringstream text;
    text << in.rdbuf();
    const auto list = products::parseProductList(text.str());
    std::vector<ProductRun> runs;
    for (const auto& skipped : list.skipped) runs.push_back({"product.txt", {}, skipped, 0, {}});
    const int total = static_cast<int>(list.entries.size());
    auto made = makeProducts(list.entries, cdo() / "prods", painter);
    runs.insert(runs.end(), std::make_move_iterator(made.begin()),
                std::make_move_iterator(made.end()));
    host.progress(total, total);
    // The slot is done once every entry had its turn, made or not.
    date_ante = *key;
    return runs;
}

}  // namespace tesmar

namespace tesmar {

Viewer::ProductRun Viewer::tualotuyo_now(const products::ProductForm& form,
                                         const display::MarkPainter& painter) {
    const auto header = products::headerMadeNow(form);
    ProductRun refused{header.value_or(std::string{}), {}, {}, 0, {}};
    if (!header) {
        refused.why = mess(msg::Extra::NoEntryToMake);
        return refused;
    }
    if (scene.fich.empty() || !fs::exists(scene.fich)) {
        refused.why = "open a Native file first";
        return refused;
    }
    ProductJob job;
    auto& e = job.entry;
    e.header = *header;
    e.code = form.code;
    e.box1 = form.box1;
    e.box2 = form.box2;
    e.box3 = form.box3;
    e.lon = products::cutNumber(form.lon);
    e.lat = products::cutNumber(form.lat);
    e.detail = std::to_string(form.detail);
    const auto output = products::productOutput(e, scene.bsc);
    if (!output) {
        refused.why = products::noOutputReason(e);
        return refused;
    }
    job.zoom = form.zoomed;
    job.mercator = form.mercator;
    job.cornersLine = *header;  // a chosen entry's corners; a typed name has none: the offered ones
    job.slice = form.slicing && products::sliceOffered(form);
    job.lower = products::cutNumber(form.lower);
    job.upper = products::cutNumber(form.upper);
    job.separator = "   ";
    job.titleWord = output->titleWord;
    job.quality = 80;
    // The header without its "## " and its last two characters names the picture.
    std::string name = header->size() > 5 ? header->substr(3, header->size() - 5) : std::string{};
    for (auto& c : name)
        if (c == '/' || c == '\\') c = '_';
    job.file = cdo() / "creas" / (name + "_" + scene.bsc + ".jpg");
    return makeProduct(job, painter);
}

}  // namespace tesmar
