// The main window's sun tools: Display > "Sun glint" marks the sub-solar and glint points of
// the scene's time on the picture; Display > "Sun track" follows the glint through a day on
// the Sun tracker's map and writes the points to the station's caedentro.txt.

#include <algorithm>
#include <ostream>

#include "common/atomic_file.h"
#include "viewer/analysis/fast_random.h"
#include "viewer/analysis/sun_glint.h"
#include "viewer/analysis/sun_track_map.h"
#include "viewer/analysis/ui/sun_tracker_window.h"
#include "viewer/display/picture/qt_picture.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The tracker's bare map: the station's cl.bmp, or when it is missing or unreadable the disk
// drawn with the station's coast lines.
QImage trackerMap(const std::filesystem::path& station) {
    QImage map;
    if (map.load(q((station / "cl.bmp").string()))) return map;
    return picture::toQImage(
        analysis::sunTrackBaseMap(display::readCoastPolylines(station / "coast.txt")));
}

}  // namespace

void MainWindow::addSunCommands() {
    commands_["Display/Sun glint"] = [this] { sunGlint(); };
    commands_["Display/Sun track"] = [this] { sunTrack(); };
}

void MainWindow::sunGlint() {
    if (const auto why = noPictureToDrawOn(); !why.isEmpty()) {
        host_->message(why.toStdString());
        return;
    }
    const auto& scene = viewer_->scene;
    const auto g = analysis::sunGlint(scene.bsc, scene.p95);
    if (!g) {
        host_->message(g.error());
        return;
    }
    if (!g->possible) {
        host_->message(viewer_->lang == Lang::Spanish ? "No es posible el reflejo solar"
                                                      : std::string(analysis::kNoGlint));
        return;
    }
    const auto drawn = analysis::glintMarks(*g, viewer_->overlayContext());
    viewer_->marks.insert(viewer_->marks.end(), drawn.marks.begin(), drawn.marks.end());
    showPicture();
    QString said = QString("Sun glint at longitude %1, latitude %2")
                       .arg(g->glint.lon, 0, 'f', 2)
                       .arg(g->glint.lat, 0, 'f', 2);
    if (!drawn.glint)
        said += ", off the disk";
    else if (!drawn.glintInside)
        said += ", outside the picture";
    host_->status(said.toStdString());
}

SunTrackerWindow* MainWindow::sunTracker() {
    if (!sunTracker_) {
        sunTracker_ = new SunTrackerWindow(this);
        sunTracker_->clean(trackerMap(viewer_->cdo()));
        connect(sunTracker_, &SunTrackerWindow::refreshRequested, this, [this] { sunTrack(); });
        connect(sunTracker_, &SunTrackerWindow::cleanRequested, this,
                [this] { sunTracker_->clean(trackerMap(viewer_->cdo())); });
    }
    return sunTracker_;
}

void MainWindow::sunTrack() {
    auto* window = sunTracker();
    if (const auto settings = window->settings(); !settings) {
        window->say(q(settings.error()));
    } else {
        // Every run is a new random draw; the file keeps only the last track.
        const auto track = analysis::sunTrack(*settings, analysis::clockSeed());
        const auto text = analysis::caedentroText(track);
        const auto file = viewer_->cdo() / "caedentro.txt";
        const auto written = station::writeFileAtomically(
            file, [&](std::ostream& s) { return static_cast<bool>(s << text); },
            station::IfExists::Replace);
        window->drawMarks(analysis::sunTrackMarks(track, viewer_->navContext()));
        const auto converged =
            std::count_if(track.points.begin(), track.points.end(),
                          [](const analysis::SunTrackPoint& p) { return p.converged; });
        QString said =
            QString(
                "Day %1: %2 points in view (%3 within the precision), %4 quarters of an hour "
                "off the visible disk; ")
                .arg(settings->day)
                .arg(track.points.size())
                .arg(converged)
                .arg(track.missing.size());
        said += written ? "written to " + q(file.string()) : "not written: " + q(written.error());
        window->say(said);
    }
    window->show();
    window->raise();
}

}  // namespace tesmar::ui
