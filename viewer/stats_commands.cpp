/*
 * Runs a temporal statistic over a series of Native files and makes it the picture on screen.
 * temporalStatistic first asks statisticRefusal whether it may start, then puts the files in
 * scene-time order. Each file in turn is made current through the viewer, its picture is built,
 * and that picture is fed to a compose::TemporalAccumulator; the result is then drawn, titled and,
 * for some statistics, exported through exportTemperatures. SceneState and PictureState snapshots
 * taken before the loop let the viewer go back: to the old picture and scene when no file could be
 * used, and to the old scene after a success. QuietRun keeps the gate quiet during the loop, so
 * each failure becomes a listed reason instead of a dialog.
 */
#include "viewer/stats_commands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>

#include "viewer/compose/netcdf_export.h"
#include "viewer/display/picture_fill.h"
#include "viewer/scene/channels.h"

namespace tesmar {

namespace fs = std::filesystem;
using compose::Statistic;

namespace {

// What a statistic changes of the scene: each file of the series becomes current in turn.
struct SceneState {
    NativeScene scene;
    DataWindow window;
    ChannelCalibration cal;
    bool calValid = false;
    int ncha = 1;
    double wave_fac = 0;
};

// Copies the fields in SceneState's declaration order; a field added to SceneState must also be
// added here and in restore.
SceneState sceneOf(const Viewer& v) {
    return {v.scene, v.window, v.cal, v.calValid, v.ncha, v.wave_fac};
}

void restore(Viewer& v, const SceneState& s) {
    v.scene = s.scene;
    v.window = s.window;
    v.cal = s.cal;
    v.calValid = s.calValid;
    v.ncha = s.ncha;
    v.wave_fac = s.wave_fac;
    // Republishing the facts keeps the host's labels in step with the restored fields, since every
    // file opened in the loop changes them.
    v.host.showFact(station::Fact::SceneTime, formatSceneTime(v.scene.bsc));
    v.host.showFact(station::Fact::ChannelString, v.scene.channels);
    v.host.showFact(station::Fact::Line, "line: " + std::to_string(v.window.linn));
    v.host.showFact(station::Fact::Column, "column: " + std::to_string(v.window.coln));
}

// The picture on screen and what describes it, kept so that a series of which no file could
// be used leaves everything as it was.
struct PictureState {
    display::Raster g;
    display::Image24 picture;
    display::DrawList marks, legend;
    std::string title, rangeLabel;
    ShownPicture shown;
    int prodnr = 0;
    bool shows_single = false, zoominchiv = false, pictureMade = false;
    int maxg = 0, ming = 255;
    double mindf = 0, maxdf = 0;
    display::ZoomState zoom;
    int zoom_c = 0;
    Controls controls;
};

PictureState pictureOf(const Viewer& v) {
    // The braced list follows PictureState's field order exactly; reordering either one assigns
    // values to the wrong members.
    return {v.g,     v.picture, v.marks,        v.legend,     v.title,       v.rangeLabel,
            v.shown, v.prodnr,  v.shows_single, v.zoominchiv, v.pictureMade, v.maxg,
            v.ming,  v.mindf,   v.maxdf,        v.zoom,       v.zoom_c,      v.controls};
}

void restore(Viewer& v, const PictureState& p) {
    v.g = p.g;
    v.picture = p.picture;
    v.marks = p.marks;
    v.legend = p.legend;
    v.title = p.title;
    v.rangeLabel = p.rangeLabel;
    v.shown = p.shown;
    v.prodnr = p.prodnr;
    v.shows_single = p.shows_single;
    v.zoominchiv = p.zoominchiv;
    v.pictureMade = p.pictureMade;
    v.maxg = p.maxg;
    v.ming = p.ming;
    v.mindf = p.mindf;
    v.maxdf = p.maxdf;
    v.zoom = p.zoom;
    v.zoom_c = p.zoom_c;
    v.controls = p.controls;
    // Called after the controls are restored, so the channel name shown matches the restored
    // channel box.
    v.showChannelName();
}

// The gate kept quiet while the series runs: what a failing file would say in a dialog
// becomes the reason it is listed with, and the user sees one list at the end.
class QuietRun {
  public:
    // Saves the gate's quiet flag and last message before turning quiet on; the destructor puts
    // both back on every exit from the scope, so messages from the series do not outlive it.
    explicit QuietRun(Viewer& v) : v_(v), quiet_(v.gate.quiet), last_(v.gate.lastMessage) {
        v_.gate.quiet = true;
    }
    ~QuietRun() {
        v_.gate.quiet = quiet_;
        v_.gate.lastMessage = last_;
    }
    QuietRun(const QuietRun&) = delete;
    QuietRun& operator=(const QuietRun&) = delete;

  private:
    Viewer& v_;
    bool quiet_;
    std::string last_;
};

// A file together with the scene time text read from it; the text is what the series is sorted by.
struct Dated {
    fs::path file;
    std::string time;
};

// Only the file name is kept, not its folder: for example "a.nat" with "the file ends early" gives
// "a.nat: the file ends early".
std::string entry(const fs::path& file, const std::string& why) {
    std::string t = file.filename().string();
    t += ": ";
    t += why;
    return t;
}

// Adds the reason in parentheses only when there is one: ("cannot be read", "x") gives "cannot be
// read (x)", and ("cannot be read", "") gives just "cannot be read".
std::string withReason(const char* what, const std::string& reason) {
    std::string t = what;
    if (!reason.empty()) {
        t += " (";
        t += reason;
        t += ')';
    }
    return t;
}

// The files by their scene times, the earliest first (files of one time keep their order).
std::vector<Dated> inTimeOrder(const std::vector<fs::path>& files,
                               std::vector<std::string>& skipped) {
    std::vector<Dated> dated;
    for (const auto& f : files) {
        const auto time = readSceneTime(f);
        // A file with no readable time, or one that isSlotTime rejects, is reported here and never
        // opened.
        if (!time || !isSlotTime(*time)) {
            skipped.push_back(entry(f, "its scene time cannot be read"));
            continue;
        }
        dated.push_back({f, *time});
    }
    // Times are compared as strings, so the order is that of the scene-time text; stable_sort
    // keeps the given order among equal times.
    std::stable_sort(dated.begin(), dated.end(),
                     [](const Dated& a, const Dated& b) { return a.time < b.time; });
    return dated;
}

// The whole text must be one integer accepted by channels::valid: "12" gives 12, while "", "4a"
// and "4 " give nullopt because parsing must reach the end of the text.
std::optional<int> channelBox(const std::string& text) {
    int v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || p != text.data() + text.size() || !channels::valid(v))
        return std::nullopt;
    return v;
}

// Gathers what compose::statisticTitle needs to name the picture kind: the channel and RGB boxes
// plus the complex and HRV colour settings.
compose::PictureKindText kindText(const Viewer& v, int kind) {
    compose::PictureKindText k;
    k.kind = kind;
    k.channel = v.controls.channel;
    k.red = v.controls.red;
    k.green = v.controls.green;
    k.blue = v.controls.blue;
    k.complexPlanes = v.complex.planes;
    k.hrvChannels = v.hrvColour.channels;
    return k;
}

}  // namespace

// Checks run in this order: the evolution RGB needs a valid channel box; statistics that do not
// compare with the actual picture need nothing more; the rest need a shown, unzoomed picture, and
// heating additionally needs a single infrared picture of the boxed channel.
std::string statisticRefusal(const Viewer& v, Statistic statistic) {
    if (statistic == Statistic::Evolution && !channelBox(v.controls.channel))
        return "Channels are numbered 1 to 12";
    if (!compose::comparesWithActual(statistic)) return {};
    if (v.prodnr == 0 || v.shown.geometry.empty())
        return "Show a picture first: the series is compared with it";
    if (v.zoom.depth() > 0) return "Zoom out first: the series is compared with the whole picture";
    if (statistic == Statistic::Heating) {
        const auto channel = channelBox(v.controls.channel);
        // Heating requires kind 1 showing a single channel that is not HRV, whose loaded channel
        // ncha equals the channel box and is infrared.
        if (!(v.prodnr == 1 && v.shows_single && !v.shown.hrvSingle && channel &&
              *channel == v.ncha && channels::infrared(v.ncha)))
            return "Heating in K compares single-channel infrared pictures: show the channel "
                   "of the channel box (4 to 11) first";
    }
    return {};
}

namespace {

// What the read-out tells of a single-channel statistic: the average, the maximum and the
// minimum are counts div 4 like the pictures they were made of; the others are not counts.
display::SingleValues singleValuesOf(Statistic statistic) {
    switch (statistic) {
        case Statistic::Average:
        case Statistic::Maximum:
        case Statistic::Minimum:
            return display::SingleValues::Raster;
        default:
            return display::SingleValues::None;
    }
}

}  // namespace

// The name is the scene time, '_', the statistic's word and ".nc", inside the "ncs" folder under
// v.cdo().
fs::path exportFileName(const Viewer& v, Statistic statistic, const std::string& sceneTime) {
    std::string name = sceneTime;
    name += '_';
    name += compose::statisticWord(statistic);
    name += ".nc";
    return v.cdo() / "ncs" / name;
}

namespace {

// Where the temperatures come from, as the file's "source" says.
std::string exportSource(bool singleInfrared, int channel, int files) {
    // For example (true, 9, 3) gives "SEVIRI channel 9 (" + channels::name(9) + ") of 3 Meteosat
    // Native files"; with false the text starts at the file count and ends with the
    // no-temperatures note.
    std::string source;
    if (singleInfrared) {
        source = "SEVIRI channel " + std::to_string(channel) + " (";
        source += channels::name(channel);
        source += ") of ";
    }
    source +=
        std::to_string(files) + (files == 1 ? " Meteosat Native file" : " Meteosat Native files");
    if (!singleInfrared)
        source += "; the picture is of no single infrared channel: no temperatures";
    return source;
}

std::int64_t epochSeconds(station::TimePoint t) {
    // duration_cast truncates to whole seconds.
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

station::Result<fs::path> exportTemperatures(Viewer& v, const fs::path& file,
                                             const ExportSeries& series) {
    using R = station::Result<fs::path>;
    if (v.window.empty() || v.shown.geometry.empty())
        return R::failure("The window is empty: there is nothing to export");
    // These are the heating conditions without the channel-box check; only then are temperatures
    // attached, and otherwise selectExportPoints gets nullopt.
    const bool singleInfrared =
        v.prodnr == 1 && v.shows_single && !v.shown.hrvSingle && channels::infrared(v.ncha);
    std::optional<compose::ExportTemperature> temperature;
    if (singleInfrared) temperature = compose::ExportTemperature{v.ncha, v.cal};
    const auto points =
        compose::selectExportPoints(v.g, v.window, v.scene, v.navContext(), temperature);
    compose::ExportDescription description;
    description.title = "Brightness temperatures: " + v.title;
    description.source = exportSource(singleInfrared, v.ncha, series.files);
    description.lastTime = sceneEpoch(v.scene.bsc);
    description.firstTime =
        series.firstTime.empty() ? description.lastTime : sceneEpoch(series.firstTime);
    description.writtenAt = epochSeconds(v.clock.now());
    description.writer = series.writer;
    std::error_code ec;
    // An error making the folder is not reported here; only writeExportNetcdf's result is
    // returned.
    fs::create_directories(file.parent_path(), ec);
    return compose::writeExportNetcdf(file, points, description);
}

StatisticRun temporalStatistic(Viewer& v, Statistic statistic, const std::vector<fs::path>& files,
                               std::string_view writer) {
    StatisticRun run;
    // An empty list returns a run with made false and no message.
    if (files.empty()) return run;
    if (const auto why = statisticRefusal(v, statistic); !why.empty()) {
        v.host.message(why);
        return run;
    }
    station::BusyScope busy(v.host);
    const bool evolution = statistic == Statistic::Evolution;
    // Maximum of the counts for infrared channels, maximum of the complements (the minimum)
    // for the near infrared.
    const bool onMaximum =
        evolution &&
        v.host.ask("Better based on Max (for IR) than on Min (for NIR) on the selected periods?");

    // Taken before the evolution branch changes v.controls, so a run that combines nothing also
    // gets its stretch and height-focus boxes back.
    const PictureState before = pictureOf(v);
    const SceneState current = sceneOf(v);
    // Heating is always of the single channel; a kind that cannot be rebuilt is taken as one.
    const int kind =
        statistic == Statistic::Heating ? 1 : (v.prodnr >= 1 && v.prodnr <= 6 ? v.prodnr : 1);
    // statisticRefusal has already checked the channel box for evolution, so channelBox yields a
    // value here.
    const int evolutionChannel = evolution ? *channelBox(v.controls.channel) : 0;
    if (evolution) {
        // These stay off after a successful evolution run; only a run that combines nothing
        // restores them.
        v.controls.automaticStretch = false;
        v.controls.heightFocus = false;
    }

    std::optional<compose::TemporalAccumulator> acc;
    // Comparing statistics get their window from the picture on screen and use v.g as the actual
    // picture; the others create the accumulator at the first usable file, whose window then binds
    // the rest.
    if (compose::comparesWithActual(statistic)) {
        acc.emplace(statistic, compose::CellArea::of(v.shown.geometry));
        acc->setActual(v.g);
    }
    // The state of the latest file combined: the statistic is drawn, titled and exported with it.
    SceneState last;
    ShownPicture lastShown;
    bool lastSingle = false;
    int lastKind = kind;
    std::string firstTime;  // of the earliest file combined

    // Files with unreadable times are the first entries of run.skipped.
    const auto series = inTimeOrder(files, run.skipped);
    const int total = static_cast<int>(series.size());
    {
        // Scoped to the loop, so the gate is loud again before the final message is shown.
        const QuietRun quiet(v);
        for (int i = 0; i < total; ++i) {
            v.host.progress(i, total);
            const auto& file = series[static_cast<std::size_t>(i)].file;
            // The gate's last message becomes the reason; it is cleared for each file so a reason
            // never comes from an earlier file.
            const auto skip = [&](const char* what) {
                run.skipped.push_back(entry(file, withReason(what, v.gate.lastMessage)));
            };
            v.gate.lastMessage.clear();
            std::optional<int> plane;
            if (evolution) {
                const auto month = compose::sceneMonth(series[static_cast<std::size_t>(i)].time);
                plane = month ? compose::evolutionPlane(*month) : std::nullopt;
                // A file whose month gives no plane is skipped before it is even opened.
                if (!plane) {
                    run.skipped.push_back(entry(file, "October to December give no colour"));
                    continue;
                }
            }
            // Makes the file current, replacing v.scene, v.window and the calibration that the
            // picture is built from.
            if (!v.abrefiche_secre(file)) {
                skip("cannot be read");
                continue;
            }
            display::PictureGeometry geometry;
            if (evolution) {
                // Only the plane of the file's season is loaded, as counts div 4 or their
                // complements.
                if (!v.leedatos()) {
                    skip("no window");
                    continue;
                }
                display::FillRequest request;
                request.channel = evolutionChannel;
                request.target = display::FillTarget::Plane;
                request.plane = *plane;
                // True fills with counts, false with their complements, following the question
                // asked above.
                request.normal = onMaximum;
                const auto filled = display::fillChannel(v.scene, v.window, request, v.g, v.fx);
                if (!filled.ok) {
                    run.skipped.push_back(
                        entry(file, withReason("its picture could not be made", filled.error)));
                    continue;
                }
                if (filled.incomplete) {
                    run.skipped.push_back(entry(file, "the file ends early"));
                    continue;
                }
                geometry = evolutionChannel == channels::kHrv
                               ? display::PictureGeometry::hrvSingle(v.window)
                               : display::PictureGeometry::visIr(v.window);
            } else {
                // prodnr is set for each file because an earlier file's rebuild may have changed
                // it; kind 1 is redrawn by geogracr, and other kinds by rebuildPicture, which can
                // yield no value.
                v.prodnr = kind;
                const auto rebuilt =
                    kind == 1 ? std::optional<bool>(v.geogracr()) : v.rebuildPicture();
                if (!rebuilt || !*rebuilt) {
                    skip("its picture could not be made");
                    continue;
                }
                if (v.shown.incomplete) {
                    run.skipped.push_back(entry(file, "the file ends early"));
                    continue;
                }
                geometry = v.shown.geometry;
            }
            const auto area = compose::CellArea::of(geometry);
            if (area.empty()) {
                run.skipped.push_back(entry(file, "its window is empty"));
                continue;
            }
            if (acc && !(acc->area() == area)) {
                run.skipped.push_back(
                    entry(file, "its picture covers another window than the rest"));
                continue;
            }
            if (!acc) acc.emplace(statistic, area);
            if (evolution)
                acc->addPlane(*plane, v.g);
            else
                acc->add(v.g);
            // The series is in time order, so the first file combined carries the earliest time.
            if (run.combined == 0) firstTime = series[static_cast<std::size_t>(i)].time;
            ++run.combined;
            // Updated only for combined files, so files skipped later in the series do not change
            // what is drawn or exported.
            last = sceneOf(v);
            lastShown = v.shown;
            lastShown.geometry = geometry;
            lastSingle = v.shows_single;
            lastKind = v.prodnr;
        }
    }
    // Completes the progress even when the last files were skipped.
    v.host.progress(total, total);

    if (run.combined == 0) {
        // Nothing to show: the picture, its title and the scene stay as they were.
        restore(v, before);
        restore(v, current);
        std::string why = "No file could be used for the statistic";
        for (const auto& s : run.skipped) {
            why += '\n';
            why += s;
        }
        v.host.message(why);
        return run;
    }

    // The latest file's scene and calibration are made current so that finish, the drawing, the
    // title and the export all use them.
    restore(v, last);
    compose::FinishContext context;
    context.channel = v.ncha;
    context.cal = v.cal;
    // An HRV single picture uses a step of 1 and a last value of 3; any other uses window.degra,
    // at least 1, and 1.
    context.lines = {v.window.fil, v.window.lal,
                     lastShown.hrvSingle ? 1 : std::max(1, v.window.degra),
                     lastShown.hrvSingle ? 3 : 1};
    // finish writes the statistic into v.g and returns its extremes, which only Deviation uses
    // below.
    const auto extremes = acc->finish(v.g, context);
    v.shown = lastShown;
    v.shown.incomplete = false;
    v.shown.values = singleValuesOf(statistic);
    // The statistic covers the whole window, so any zoom left by the loop is dropped.
    v.zoom.clear();
    v.zoom_c = 0;
    v.zoominchiv = false;
    if (evolution) {
        // Three seasons in three colours, drawn inverted and stretched; the "inverted" box stays.
        v.shown.hrvSingle = evolutionChannel == channels::kHrv;
        v.shows_single = false;
        // Evolution is drawn as kind 2, whatever kind was shown before.
        v.prodnr = 2;
        auto contrast = v.contrastControls();
        contrast.inverted = true;
        v.picture =
            display::bitmapea_c(v.g, v.shown.geometry, display::PictureKind::SingleVisIr, contrast);
    } else {
        v.shows_single = lastSingle;
        v.prodnr = lastKind;
        if (statistic == Statistic::Deviation) {
            v.maxg = extremes.maxg;
            v.ming = extremes.ming;
        }
        // Drawn as the pictures of its kind are drawn: a recipe's fixed ranges are not
        // stretched again, a temperature difference is equalized.
        v.renderPicture();
    }
    v.title = compose::statisticTitle(statistic, kindText(v, lastKind));
    v.rangeLabel.clear();
    v.pictureMade = true;
    run.made = true;

    if (compose::exportsTemperatures(statistic)) {
        const ExportSeries made{firstTime, run.combined, std::string(writer)};
        // The file is named after v.scene.bsc, the latest combined scene, which is still current
        // at this point.
        const auto written = exportTemperatures(v, exportFileName(v, statistic, v.scene.bsc), made);
        if (written)
            run.netcdf = *written;
        else
            run.netcdfError = written.error();
    }
    // The file that was current before is current again; with none, the last one stays.
    if (!current.scene.fich.empty()) restore(v, current);
    // The old marks belong to the previous picture, so they are cleared and redrawn for the
    // current scene.
    v.marks.clear();
    v.legend.clear();
    v.drawMapMarks();
    v.host.status(v.title);

    // At most one message is shown: first the files left out, then the export error.
    std::string report;
    if (!run.skipped.empty()) {
        report = "Left out of the statistic:";
        for (const auto& s : run.skipped) {
            report += '\n';
            report += s;
        }
    }
    if (!run.netcdfError.empty()) {
        if (!report.empty()) report += '\n';
        report += run.netcdfError;
    }
    if (!report.empty()) v.host.message(report);
    return run;
}

}  // namespace tesmar
