// The main window's orbit view simulator: Remap > Orbit opens "View from orbit". "Calculate"
// runs the scans from the fields, showing each in the chart as it is made and saving it as
// heo/NNN.bmp, then writes love.txt; "mapa mundi" shows the last run's weights over the world.

#include <QCoreApplication>
#include <QStatusBar>
#include <memory>
#include <random>

#include "viewer/analysis/orbit_files.h"
#include "viewer/analysis/orbit_map.h"
#include "viewer/analysis/ui/orbit_map_window.h"
#include "viewer/analysis/ui/orbit_window.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

// What "mapa mundi" draws: the map of the last run with the coast and fields it was made from.
struct OrbitLastRun {
    std::vector<analysis::OrbitCoastPoint> coast;
    analysis::OrbitMap map;
    std::string title;
};

void MainWindow::addOrbitCommands() {
    commands_["Remap/Orbit"] = [this] {
        if (!orbitWindow_) {
            orbitWindow_ = new OrbitWindow(this);
            connect(orbitWindow_, &OrbitWindow::calculateRequested, this,
                    [this] { calculateOrbit(); });
            connect(orbitWindow_, &OrbitWindow::mapRequested, this, [this] { showOrbitMap(); });
        }
        orbitWindow_->show();
        orbitWindow_->raise();
    };
}

void MainWindow::calculateOrbit() {
    // The events handled between scans may press "Calculate" again: one run at a time.
    static bool running = false;
    if (running) return;
    running = true;
    const std::unique_ptr<bool, void (*)(bool*)> done(&running, [](bool* r) { *r = false; });
    const auto fields = orbitWindow_->fields();
    if (!fields) return host_->message(fields.error());
    const auto settings = analysis::checkOrbitFields(*fields);
    if (!settings) return host_->message(settings.error());
    const auto station = viewer_->cdo();
    const auto coast = analysis::readOrbitCoast(station / analysis::kOrbitCoastFile);
    if (!coast) return host_->message(coast.error());
    const auto folder = analysis::orbitScanFolder(station);
    if (!folder) return host_->message(folder.error());

    // The command's default seed, so the window and `tesmar orbit` draw the same scans.
    std::mt19937_64 engine(1);
    const auto scanPainter = painter();
    const auto result = analysis::runOrbitView(
        *settings, coast->points, [&engine] { return engine(); },
        [&](const analysis::OrbitScan& scan) -> station::Result<bool> {
            orbitWindow_->showScan(scan);
            statusBar()->showMessage(QString("Scan %1 of %2").arg(scan.k).arg(settings->scans));
            QCoreApplication::processEvents();
            const auto written = analysis::writeOrbitScan(*folder, scan, scanPainter);
            if (!written) return station::Result<bool>::failure(written.error());
            return true;
        });
    if (!result) return host_->message(result.error());

    auto last = std::make_shared<OrbitLastRun>();
    last->map = analysis::mapaMundi(*result, coast->points, fields->fixedSteps);
    last->coast = coast->points;
    last->title = analysis::orbitMapTitle(*fields);
    const auto love = analysis::writeLoveText(station, last->map.loveText);
    if (!love) return host_->message(love.error());
    orbitLastRun_ = std::move(last);
    statusBar()->showMessage(QString("%1 scans in %2, weights in %3")
                                 .arg(result->scans.size())
                                 .arg(QString::fromStdString(folder->string()))
                                 .arg(QString::fromStdString(love->string())));
}

void MainWindow::showOrbitMap() {
    if (!orbitLastRun_) return host_->message("No orbit run yet: press Calculate first");
    if (!orbitMapWindow_) orbitMapWindow_ = new OrbitMapWindow(this);
    orbitMapWindow_->showMap(orbitLastRun_->coast, orbitLastRun_->map, orbitLastRun_->title);
    orbitMapWindow_->show();
    orbitMapWindow_->raise();
}

}  // namespace tesmar::ui
