// The main window's "Polar" menu: "Open" chooses the files of an AVHRR pass in the station's
// avhrr/ folder, "Display" draws them in the polar window beside the Meteosat picture, which
// gets a red mark where Metop is predicted to be (EPS products). An old reference equator
// crossing brings up the window that updates it.

#include <QFileDialog>
#include <QStatusBar>

#include "viewer/display/picture/qt_picture.h"
#include "viewer/display/picture_files.h"
#include "viewer/missions/avhrr_picture.h"
#include "viewer/missions/equator_crossing.h"
#include "viewer/missions/ui/equator_crossing_window.h"
#include "viewer/missions/ui/polar_window.h"
#include "viewer/sentinel3_display.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

namespace {

// Converts with QString::fromStdString, which reads the std::string as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

// std::stoi skips leading spaces and reads only a leading number, so " 4x" gives 4. Both
// std::invalid_argument and std::out_of_range derive from std::exception, so an empty entry and an
// overlong one both land in the catch.
int channelEntry(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return 1;  // not a number: as an entry below 1
    }
}

// A pass that identifyAvhrrPass cannot name counts as not EPS, so it takes the per-file skip range
// and keeps the window's orientation.
bool epsPass(const std::vector<std::filesystem::path>& files) {
    const auto pass = missions::identifyAvhrrPass(files);
    return pass && pass->kind == missions::AvhrrKind::Eps;
}

}  // namespace

// "Polar/Sentinel" asks for a product only when none is remembered. "Polar/Sentinel product"
// always asks, and draws only if a folder was picked.
void MainWindow::addPolarCommands() {
    commands_["Polar/Open"] = [this] { openPolarFiles(); };
    commands_["Polar/Display"] = [this] { displayPolar(); };
    // Sentinel-3: the product directory is asked for once; "Sentinel product" chooses another.
    const auto chooseProduct = [this] {
        // The dialog opens in the folder holding the last product, or in the station folder when
        // there is none yet.
        const QString folder = QFileDialog::getExistingDirectory(
            frontWindow(this), "Choose a Sentinel-3 product directory (.SEN3)",
            q(viewer_->sentinelProduct.empty() ? viewer_->cdo().string()
                                               : viewer_->sentinelProduct.parent_path().string()));
        if (!folder.isEmpty()) viewer_->sentinelProduct = folder.toStdString();
        // A cancelled dialog keeps the earlier product and returns false, so the caller draws
        // nothing.
        return !folder.isEmpty();
    };
    const auto sentinel = [this] {
        // The controls are read before drawing so the current entries apply. If showSentinel3
        // fails, the shown picture and the status bar stay as they were.
        pullControls();
        if (!showSentinel3(*viewer_)) return;
        showPicture();
        enablePictureCommands();
        statusBar()->showMessage(q(viewer_->title));
    };
    commands_["Polar/Sentinel"] = [chooseProduct, sentinel, this] {
        if (viewer_->sentinelProduct.empty() && !chooseProduct()) return;
        sentinel();
    };
    commands_["Polar/Sentinel product"] = [chooseProduct, sentinel] {
        if (chooseProduct()) sentinel();
    };
}

// The pass list is replaced only when at least one file is chosen. Cancelling keeps the earlier
// list and the window.
void MainWindow::openPolarFiles() {
    statusBar()->showMessage("Select AVHRR files of a pass");
    const QStringList chosen = QFileDialog::getOpenFileNames(
        frontWindow(this), "Select AVHRR files of a pass", q((viewer_->cdo() / "avhrr").string()),
        "AVHRR files (*)");
    statusBar()->clearMessage();
    if (chosen.isEmpty()) return;
    polarFiles_.clear();
    for (const auto& f : chosen) polarFiles_.emplace_back(f.toStdString());
    // The polar window is created once, with its signals connected once. Later opens reuse it, so
    // handlers are never doubled.
    if (!polarWindow_) {
        polarWindow_ = new PolarWindow(this);
        connect(polarWindow_, &PolarWindow::displayRequested, this, [this] { displayPolar(); });
        connect(polarWindow_, &PolarWindow::takeToMainRequested, this, [this] { takePolarToMain(); });
        connect(polarWindow_, &PolarWindow::saveRequested, this, [this] {
            // A width of 0 means no pass has been displayed yet, so there is nothing to save.
            if (polarPicture_.width == 0) return;
            const QString file = QFileDialog::getSaveFileName(frontWindow(this), "Save the AVHRR picture",
                                                              q((viewer_->cdo() / "creas").string()), "JPEG (*.jpg)");
            if (file.isEmpty()) return;
            // JPEG quality 90. A failed write is reported through the host and nothing is shown in
            // the status bar.
            const auto written = display::writeJpeg(polarPicture_, file.toStdString(), 90);
            if (!written) return host_->message(written.error());
            statusBar()->showMessage("Saved " + file);
        });
    }
    // Example: three EPS product files give a skip range of 2*3-1 = 5, and three HRPT files give
    // 3-1 = 2.
    polarWindow_->setWindowTitle("AVHRR display");
    // EPS products skip 540 records a step (two steps pass a product's 1080); HRPT passes a file.
    polarWindow_->setSkipRange(epsPass(polarFiles_) ? 2 * static_cast<int>(polarFiles_.size()) - 1
                                   : static_cast<int>(polarFiles_.size()) - 1);
    // This only warns. The files stay chosen, so Display works once a Meteosat picture has been
    // made.
    if (viewer_->prodnr == 0 || !viewer_->pictureMade)
        statusBar()->showMessage("A Meteosat background is needed to display polar");
}

void MainWindow::displayPolar() {
    // With no pass chosen, Display first runs Open. The second test catches a cancelled dialog.
    // Past this point polarWindow_ exists, because polarFiles_ is filled only in openPolarFiles,
    // which also creates the window.
    if (polarFiles_.empty()) openPolarFiles();
    if (polarFiles_.empty()) return;
    // The Meteosat picture must exist because Metop's predicted position is marked on it.
    if (viewer_->prodnr == 0 || !viewer_->pictureMade) {
        statusBar()->showMessage("A Meteosat background is needed to display polar");
        return;
    }
    pullControls();
    missions::AvhrrRequest r;
    r.files = polarFiles_;
    r.settings = polarWindow_->settings();
    // pullControls has just copied the red, green and blue entries into the controls, so the polar
    // picture uses the same channel numbers as the composite.
    r.settings.channels = {missions::avhrrChannel(channelEntry(viewer_->controls.red)),
                           missions::avhrrChannel(channelEntry(viewer_->controls.green)),
                           missions::avhrrChannel(channelEntry(viewer_->controls.blue))};
    r.contrast = viewer_->controls.contrastLevel;
    r.station = viewer_->cdo();
    // HRPT passes keep the orientation the user chose; EPS products take the orbit's.
    if (!epsPass(polarFiles_)) r.descending = polarWindow_->descending();
    display::Raster raster;
    // The lambda is called at once, so the busy indicator lasts only while avhrrDisplay runs.
    const auto shown = [&] {
        station::BusyScope busy(*host_);
        return missions::avhrrDisplay(r, raster);
    }();
    if (!shown) return host_->message(shown.error());
    polarPicture_ = shown->picture;
    // The north arrow is painted through a QImage and copied back. The saved picture and the one
    // taken to the main window both carry the arrow.
    QImage marked = picture::toQImage(polarPicture_);
    picture::paintMarks(marked, shown->northArrow);
    polarPicture_ = picture::fromQImage(marked);
    polarLabel_ = shown->label;
    polarWindow_->setDescending(shown->descending);
    polarWindow_->showPicture(polarPicture_, {});
    QString position;
    if (shown->position) {
        const auto& s = *shown->position;
        position = q(missions::positionLabel(s.at));
        if (!s.equatorCrossingWarning.empty()) host_->message(s.equatorCrossingWarning);
        if (s.imageTimeFallback)
            host_->message("The pass's name holds no image time: Metop's position is predicted for " +
                           missions::timeText(missions::kFallbackImageTime));
        // The predicted point on the Meteosat picture, where it shows.
        if (const auto at = display::picturePosition(viewer_->overlayContext(), s.at.lon, s.at.lat)) {
            // Example: a predicted point at (100, 50) gives a filled red square from (97, 48) to
            // (103, 52). Each display adds one more mark, and earlier marks stay.
            display::DrawOp mark;
            mark.kind = display::DrawOp::Kind::Square;
            mark.x1 = at->x - 3;
            mark.y1 = at->y - 2;
            mark.x2 = at->x + 3;
            mark.y2 = at->y + 2;
            mark.pen = mark.fill = display::Rgb{255, 0, 0};
            viewer_->marks.push_back(mark);
            showPicture();
        }
        // Once the user answers "not needed", the flag stays set for the rest of the session and
        // the question is not asked again.
        if (s.equatorCrossingStale && !noEquatorCrossingQuestion_)
            askForEquatorCrossing(s.equatorCrossingAgeDays, s.equatorCrossing);
    }
    // position stays empty when the pass gives no prediction, which clears the earlier label.
    polarWindow_->setLabels(q(polarLabel_), position);
    polarWindow_->show();
    polarWindow_->raise();
}

// prodnr is set to 0, so Display afterwards asks for a Meteosat background until a new product is
// made.
void MainWindow::takePolarToMain() {
    if (polarPicture_.width == 0) return;
    viewer_->picture = polarPicture_;
    viewer_->marks.clear();
    viewer_->title = polarLabel_;
    viewer_->prodnr = 0;
    showPicture();
    statusBar()->showMessage(q(polarLabel_));
}

void MainWindow::askForEquatorCrossing(double ageDays, const missions::CivilTime& t0) {
    // The window is created once. "thanks" closes it only after the parse and the write succeed,
    // so a bad entry leaves it open for correction.
    if (!equatorCrossingWindow_) {
        equatorCrossingWindow_ = new EquatorCrossingWindow(this);
        connect(equatorCrossingWindow_, &EquatorCrossingWindow::thanks, this, [this] {
            const auto t = missions::parseEquatorCrossing(equatorCrossingWindow_->entries());
            if (!t) return host_->message(t.error());
            const auto written = missions::writeEquatorCrossing(viewer_->cdo(), *t);
            if (!written) return host_->message(written.error());
            equatorCrossingWindow_->close();
        });
        connect(equatorCrossingWindow_, &EquatorCrossingWindow::notNeeded, this,
                [this] { noEquatorCrossingQuestion_ = true; });
    }
    // The crossing and the age message are refreshed on every call, also when the window is
    // already open.
    equatorCrossingWindow_->setCrossing(t0);
    equatorCrossingWindow_->setMessage(q(missions::staleEquatorCrossingMessage(ageDays)));
    equatorCrossingWindow_->show();
    equatorCrossingWindow_->raise();
}

}  // namespace tesmar::ui
