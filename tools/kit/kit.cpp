#include "tools/kit/kit.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include "common/atomic_file.h"
#include "tools/kit/coast_masks.h"
#include "tools/kit/coast_text.h"
#include "tools/kit/gmt_source.h"
#include "tools/kit/lrit_masks.h"
#include "tools/kit/mask_files.h"
#include "tools/kit/reception_files.h"
#include "tools/kit/towns.h"
#include "viewer/analysis/droplet.h"
#include "viewer/analysis/orbit_coast.h"
#include "viewer/analysis/sun_track_map.h"
#include "viewer/display/picture_files.h"
#include "viewer/missions/coast_mask.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultLabel = "EUMETSAT \n";  // what the viewer prints without a label

std::optional<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string s{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return s;
}

// One kit run: the directory, the log and what has been done so far.
class KitRun {
  public:
    KitRun(fs::path dir, std::ostream& log) : dir_(std::move(dir)), log_(log) {}

    bool has(const std::string& name) const {
        std::error_code ec;
        return fs::exists(dir_ / name, ec);
    }
    void keep(const std::string& name) {
        report_.kept.push_back(name);
        log_ << "kept " << name << " as it was\n";
    }

    station::Result<bool> folder(const std::string& name) {
        const auto p = dir_ / name;
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            keep(name + "/");
            return true;
        }
        if (fs::exists(p, ec) || !fs::create_directory(p, ec))
            return station::Result<bool>::failure(
                "Cannot make the folder " + p.string() +
                (ec ? ": " + ec.message() : ": a file has that name"));
        report_.written.push_back(name + "/");
        log_ << "made " << name << "/\n";
        return true;
    }

    station::Result<bool> file(const std::string& name,
                               const std::function<bool(std::ostream&)>& fill,
                               const std::string& what) {
        const auto r = station::writeFileAtomically(dir_ / name, fill, station::IfExists::Keep);
        if (!r) return station::Result<bool>::failure(r.error());
        report_.written.push_back(name);
        log_ << "wrote " << name << " (" << what << ", " << *r << " bytes)\n";
        return true;
    }

    station::Result<bool> text(const std::string& name, const std::string& content,
                               const std::string& what) {
        return file(
            name, [&](std::ostream& out) { return static_cast<bool>(out << content); }, what);
    }

    const fs::path& dir() const { return dir_; }
    KitReport& report() { return report_; }

  private:
    fs::path dir_;
    std::ostream& log_;
    KitReport report_;
};

station::Result<bool> makeTowns(KitRun& run, const KitSources& sources) {
    using R = station::Result<bool>;
    for (const auto& table : sources.zoneTables) {
        const auto text = readWhole(table);
        if (!text) continue;
        const auto places = visiblePlaces(*text);
        if (places.empty())
            return R::failure(table.string() + " holds no place seen from the satellite");
        return run.text("town.txt", formatTownText(places),
                        std::to_string(places.size()) + " places from " + table.string());
    }
    return R::failure("No time-zone table found for town.txt (Debian package tzdata)");
}

station::Result<bool> makeCoast(KitRun& run, const KitSources& sources) {
    using R = station::Result<bool>;
    const bool wantText = !run.has("coast.txt");
    const bool wantVisIr = !run.has("coastline_m11.bmp");
    const bool wantHrv = !run.has("coastline_hrv.pbm");
    if (!wantText) run.keep("coast.txt");
    if (!wantVisIr) run.keep("coastline_m11.bmp");
    if (!wantHrv) run.keep("coastline_hrv.pbm");
    // The masks of the other satellites' images, each on its family's grid.
    std::vector<tesmar::missions::LritFamilyId> wantLrit;
    for (const auto id : lritMaskFamilies()) {
        const std::string name(tesmar::missions::lritMaskLayout(id)->file);
        if (run.has(name))
            run.keep(name);
        else
            wantLrit.push_back(id);
    }
    if (!wantText && !wantVisIr && !wantHrv && wantLrit.empty()) return true;

    // The masks come from the same lines as coast.txt, rounded the same way, so what the
    // viewer draws from the text and burns in from the masks agree; a coast.txt of the user's
    // own thus gives masks that match it.
    std::vector<CoastLine> lines;
    if (wantText) {
        const auto fetched = fetchCoastsAndBorders(sources.gmt);
        if (!fetched)
            return R::failure("coast.txt and the coast masks were not made: " + fetched.error());
        lines = toCoastLines(*fetched);
        const auto done = run.text("coast.txt", formatCoastText(lines),
                                   std::to_string(lines.size()) + " polylines, " +
                                       std::to_string(pointCount(lines)) + " points");
        if (!done) return done;
    } else {
        const auto text = readWhole(run.dir() / "coast.txt");
        if (text) lines = parseCoastText(*text);
        if (lines.empty())
            return R::failure("The coast masks were not made: coast.txt holds no polyline");
    }

    if (wantVisIr) {
        const auto mask = rasteriseCoast(lines, kVisIrMask);
        const auto done = run.file(
            "coastline_m11.bmp", [&](std::ostream& out) { return writeBmp(out, mask); },
            "coast mask on the VIS/IR grid");
        if (!done) return done;
    }
    if (wantHrv) {
        const auto mask = rasteriseCoast(lines, kHrvMask);
        const auto done = run.file(
            "coastline_hrv.pbm", [&](std::ostream& out) { return writePbm(out, mask); },
            "coast mask on the HRV grid");
        if (!done) return done;
    }
    // The other satellites see the whole world: their masks take its shorelines when gmt can
    // give them, else the lines of coast.txt (which stop at 80 degrees east and west).
    std::vector<CoastLine> world;
    if (!wantLrit.empty())
        if (const auto fetched = fetchWorldShorelines(sources.gmt); fetched && !fetched->empty())
            world = toCoastLines(*fetched);
    const auto& lritLines = world.empty() ? lines : world;
    for (const auto id : wantLrit) {
        // One Meteosat-7 mask serves both of its channels.
        const std::string images = id == tesmar::missions::LritFamilyId::Meteosat7Infrared
                                       ? "meteosat7"
                                       : std::string(tesmar::missions::lritFamily(id).key);
        const auto done = run.file(
            std::string(tesmar::missions::lritMaskLayout(id)->file),
            [&](std::ostream& out) {
                const auto bytes = lritMaskFile(lritLines, id);
                return static_cast<bool>(
                    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
            },
            "coast mask of the " + images + " images");
        if (!done) return done;
    }
    return true;
}

}  // namespace

station::Result<KitReport> makeStationKit(const fs::path& dir, std::ostream& log,
                                          const KitSources& sources) {
    using R = station::Result<KitReport>;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec))
        return R::failure("Cannot make the station folder " + dir.string());

    // Each part goes on when another fails, so one missing source costs only its own files.
    KitRun run(dir, log);
    std::string errors;
    const auto check = [&](const station::Result<bool>& r) {
        if (r) return;
        errors += (errors.empty() ? "" : "\n") + r.error();
    };
    for (const auto* name : {"nats", "prods", "creas"}) check(run.folder(name));

    if (run.has("label.txt"))
        run.keep("label.txt");
    else
        check(run.text("label.txt", kDefaultLabel, "default label"));

    if (run.has("town.txt"))
        run.keep("town.txt");
    else
        check(makeTowns(run, sources));

    check(makeCoast(run, sources));

    // The orbit view's thinned coast: one line of coast.txt (the kit's or the user's) in 20.
    if (run.has(tesmar::analysis::kOrbitCoastFile)) {
        run.keep(tesmar::analysis::kOrbitCoastFile);
    } else if (const auto coast = readWhole(dir / "coast.txt"); coast && !coast->empty()) {
        check(run.text(tesmar::analysis::kOrbitCoastFile, tesmar::analysis::reduceCoastText(*coast),
                       "the orbit view's coast, every 20th line of coast.txt"));
    }

    // The Sun tracker's map: the disk at 1/8 with the coast lines just made (or the user's);
    // without coast lines it waits for a run that has them.
    if (run.has("cl.bmp")) {
        run.keep("cl.bmp");
    } else if (const auto coast = tesmar::display::readCoastPolylines(dir / "coast.txt"); !coast.empty()) {
        const auto bytes = tesmar::display::bmpBytes(tesmar::analysis::sunTrackBaseMap(coast));
        check(run.text("cl.bmp", bytes, "the Sun tracker's map of the disk"));
    }

    // The drop-size window's key of the temperature classes.
    if (run.has("scale.jpg")) {
        run.keep("scale.jpg");
    } else if (const auto scale = tesmar::display::jpegBytes(tesmar::analysis::dropletScale(), 95)) {
        check(run.text("scale.jpg", *scale, "the drop-size chart's temperature classes"));
    } else {
        check(station::Result<bool>::failure(scale.error()));
    }

    for (const auto& f : receptionFiles()) {
        if (run.has(f.name))
            run.keep(f.name);
        else
            check(run.text(f.name, f.bytes, f.what));
    }
    // The programs the station starts from its own folder: the segment decompressor and the
    // principal components. Each may be the user's link to another program: never replaced.
    const std::pair<const char*, fs::path> programs[] = {{"deco", standInDeco()},
                                                         {"pca", builtProgram("pca")}};
    for (const auto& [name, built] : programs) {
        std::error_code linkError;
        if (fs::exists(dir / name, linkError) || fs::is_symlink(dir / name, linkError)) {
            run.keep(name);
        } else if (!built.empty()) {
            fs::create_symlink(built, dir / name, linkError);
            if (linkError) {
                check(station::Result<bool>::failure(std::string("Cannot link ") + name + ": " +
                                                     linkError.message()));
            } else {
                run.report().written.push_back(name);
                log << "linked " << name << " to " << built.string() << '\n';
            }
        }
    }
    if (!errors.empty()) return R::failure(errors);
    return std::move(run.report());
}

station::Result<KitReport> makeStationKit(const fs::path& dir, std::ostream& log) {
    return makeStationKit(dir, log, KitSources{});
}

}  // namespace kit
