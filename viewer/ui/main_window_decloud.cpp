// The main window's de-cloud series: Ctrl+Alt+E (its Merge entry "Decloud complex" is never
// shown) opens "De-cloud pass filters" once a Native file is open; "De-cloud" asks for the
// files and composes them in time order, each picture saved as prods/Debbq_<time>.jpg.

#include <QCoreApplication>
#include <QFileDialog>
#include <QStatusBar>

#include "viewer/analysis/ui/decloud_window.h"
#include "viewer/decloud_series_run.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

void MainWindow::addDecloudCommands() {
    commands_["Merge/Decloud complex"] = [this] {
        if (viewer_->scene.fich.empty()) return;  // as a disabled entry: nothing without a file
        // The window and its decloudRequested connection are made once; later shortcuts only show
        // and raise it.
        if (!decloudWindow_) {
            decloudWindow_ = new DecloudWindow(this);
            connect(decloudWindow_, &DecloudWindow::decloudRequested, this, [this] { debbq(); });
        }
        decloudWindow_->show();
        decloudWindow_->raise();
    };
}

void MainWindow::debbq() {
    const auto filters = decloudWindow_->filters();
    // Filters that cannot be read stop the run before any file dialog opens.
    if (!filters) return host_->message(filters.error());
    const QString title = "Select the NATIVE files for creating the GRAPHIC formats";
    statusBar()->showMessage(title);
    const QStringList chosen = QFileDialog::getOpenFileNames(
        this, title, QString::fromStdString((viewer_->cdo() / "nats").string()),
        "Native file (*.nat *.NAT);;All formats (*)");
    // A cancelled dialog clears the prompt put up just before it.
    if (chosen.isEmpty()) return statusBar()->clearMessage();
    std::vector<std::filesystem::path> files;
    for (const auto& f : chosen) files.emplace_back(f.toStdString());

    // Paired with pushControls after the run, the same bracket goLoop uses around its sequence.
    pullControls();
    DecloudRunOptions options;
    options.filters = *filters;
    options.painter = painter();
    // k counts from zero, so the first of three files shows "De-cloud 1 of 3". processEvents
    // repaints the line, and here user input is not excluded.
    options.progress = [this](std::size_t k, std::size_t n, const std::filesystem::path& file) {
        statusBar()->showMessage(QString("De-cloud %1 of %2: %3").arg(k + 1).arg(n).arg(QString::fromStdString(file.filename().string())));
        QCoreApplication::processEvents();
    };
    std::vector<DecloudFileOutcome> outcome;
    {
        station::BusyScope busy(*host_);
        outcome = runDecloudSeries(*viewer_, files, options);
    }
    std::size_t composed = 0;
    QString skipped;
    // A file with an empty skipped reason counts as composed; each other file adds a line with its
    // name and reason.
    for (const auto& f : outcome) {
        if (f.skipped.empty()) ++composed;
        else skipped += QString("\n%1: %2").arg(QString::fromStdString(f.file.filename().string()), QString::fromStdString(f.skipped));
    }
    showPicture();
    enablePictureCommands();
    pushControls();
    refreshWindowFacts();
    statusBar()->showMessage(QString::fromStdString(viewer_->title));
    // Also reports when nothing was composed, even with no reason listed.
    if (!skipped.isEmpty() || composed == 0)
        host_->message(QString("%1 of %2 files composed into prods/; left out:%3")
                           .arg(composed)
                           .arg(outcome.size())
                           .arg(skipped)
                           .toStdString());
}

}  // namespace tesmar::ui
