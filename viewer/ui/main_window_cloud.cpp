// The main window's cloud-top analysis: Plots > "Cloud Tops" shows the limits filled from the
// data window; "Go ahead" analyses the chosen Native files, files their tops in the table kept
// for the whole session and shows the comparison chart of everything filed so far.

#include <QFileDialog>
#include <QStatusBar>

#include "viewer/analysis/cloud_run.h"
#include "viewer/analysis/ui/cloud_compare_window.h"
#include "viewer/analysis/ui/cloud_limits_window.h"
#include "viewer/scene/channels.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

namespace {
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

void MainWindow::addCloudCommands() {
    commands_["Plots/Cloud Tops"] = [this] { cloudLimits(); };
}

void MainWindow::cloudLimits() {
    if (!cloudLimits_) {
        cloudLimits_ = new CloudLimitsWindow(this);
        connect(cloudLimits_, &CloudLimitsWindow::goAheadRequested, this,
                [this] { runCloudAnalysis(); });
    }
    // The entries follow the data window each time the window is asked for; without a file
    // they keep what they hold.
    const auto& scene = viewer_->scene;
    // Every picture remakes the data window for its own channel, so the picture on screen
    // tells which grid it counts; before any picture it was made for the channel then chosen,
    // taken to be the current one.
    const bool hrvWindow =
        viewer_->picture.width > 0 ? viewer_->shown.hrvSingle : viewer_->ncha == channels::kHrv;
    if (scene.fich.empty() || viewer_->window.empty()) {
        cloudLimits_->say("No file is open: the limits are the last ones used");
    } else if (hrvWindow) {
        // An HRV window counts lines and columns of the HRV grid, three to a VIS/IR pixel and
        // with its own origin: the whole stored area is the rectangle that surely holds it.
        cloudLimits_->setLimits(analysis::storedArea(scene),
                                "The data window is an HRV one: the limits are the whole area " +
                                    q(scene.fich.filename().string()) + " stores");
    } else {
        cloudLimits_->setLimits(analysis::limitsOfWindow(viewer_->window, scene),
                                "From the data window of " + q(scene.fich.filename().string()));
    }
    cloudLimits_->show();
    cloudLimits_->raise();
    cloudLimits_->activateWindow();
}

CloudCompareWindow* MainWindow::cloudCompare() {
    if (!cloudCompare_) {
        cloudCompare_ = new CloudCompareWindow(this);
        connect(cloudCompare_, &CloudCompareWindow::refreshRequested, this,
                [this] { drawCloudChart(); });
        connect(cloudCompare_, &CloudCompareWindow::newSlotsRequested, this, [this] {
            cloudTable_.clear();
            cloudCompare_->clearChart();
            cloudCompare_->say({});
            cloudCompare_->close();
            host_->status("The table of cloud tops is empty");
        });
    }
    return cloudCompare_;
}

void MainWindow::runCloudAnalysis() {
    // Entries that are not whole numbers run nothing, not even the file dialog.
    const auto limits = cloudLimits_->limits();
    if (!limits) {
        cloudLimits_->say(q(limits.error()));
        host_->message(limits.error());
        return;
    }
    const bool spanish = viewer_->lang == Lang::Spanish;
    const QStringList chosen = QFileDialog::getOpenFileNames(
        frontWindow(this),
        spanish ? "Seleccione los ficheros NATIVOS para la creación de ficheros gráficos"
                : "Select the NATIVE files for creating the GRAPHIC formats",
        q((viewer_->cdo() / "nats").string()), "Native files (*.nat *.NAT);;All files (*)");
    // Cancelled: the comparison window still shows what the table holds.
    if (!chosen.isEmpty()) {
        std::vector<std::filesystem::path> files;
        for (const auto& f : chosen) files.emplace_back(f.toStdString());
        const analysis::CloudLimits fixed = *limits;
        station::BusyScope busy(*host_);
        host_->progress(0, static_cast<int>(files.size()));
        const auto outcomes = analysis::runCloudTops(
            viewer_->cdo(), files, [fixed](const NativeScene&) { return fixed; },
            cloudLimits_->shortSpan(), cloudTable_,
            [this](int done, int total) { host_->progress(done, total); });
        host_->progress(static_cast<int>(files.size()), static_cast<int>(files.size()));
        if (!outcomes) {
            host_->message(outcomes.error());
            cloudLimits_->say(q(outcomes.error()));
            return;
        }
        int analysed = 0;
        const analysis::CloudOutcome* firstSkipped = nullptr;
        for (const auto& o : *outcomes) {
            if (o.analysed)
                ++analysed;
            else if (!firstSkipped)
                firstSkipped = &o;
        }
        QString said = QString("%1 of %2 files analysed, their tops appended to %3")
                           .arg(analysed)
                           .arg(outcomes->size())
                           .arg(q((viewer_->cdo() / analysis::kCloudResultsFile).string()));
        if (firstSkipped)
            said += QString("; %1 skipped (%2: %3)")
                        .arg(static_cast<int>(outcomes->size()) - analysed)
                        .arg(q(firstSkipped->file.filename().string()))
                        .arg(q(firstSkipped->skipped));
        cloudLimits_->say(said);
        host_->status(said.toStdString());
    }
    drawCloudChart();
}

void MainWindow::drawCloudChart() {
    auto* window = cloudCompare();
    if (const auto axes = window->axes(); !axes) {
        window->say(q(axes.error()));
    } else {
        const auto chart =
            analysis::cloudChart(cloudTable_, *axes, window->noRightScale(), indiColour_);
        window->showChart(chart);
        QString said = QString("%1 tops filed").arg(chart.points.size());
        if (chart.points.empty())
            said = "No tops filed yet: Plots > Cloud Tops, then Go ahead";
        else if (!chart.rXY)
            said += "; no correlations: one of the three indices has the same value everywhere";
        window->say(said);
    }
    window->show();
    window->raise();
}

}  // namespace tesmar::ui
