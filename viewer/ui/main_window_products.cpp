// The main window's product commands: the product definition window, the 90-second product
// cycle ("generating products"), the idle slide show, Show/Loop it now, starting the reception
// processor, and saving pictures and Google-Earth files.

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <iostream>

#include "common/instance_name.h"
#include "viewer/display/picture/qt_picture.h"
#include "viewer/display/ui/remap_windows.h"
#include "viewer/products/idle_frames.h"
#include "viewer/products/ui/animation_window.h"
#include "viewer/products/ui/product_window.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/picture_view.h"

namespace tesmar::ui {

namespace fs = std::filesystem;

namespace {
// The interval of the cycle timer. Each tick is either a product run or a slide-show step,
// depending on the checkboxes.
constexpr int kCycleMs = 90'000;
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The viewer receives this callable to draw marks, so it never calls the Qt painting code
// directly.
display::MarkPainter MainWindow::painter() const {
    return [](display::Image24& image, const display::DrawList& marks) { picture::paintMarks(image, marks); };
}

void MainWindow::buildProductControls(QVBoxLayout* side) {
    generating_ = new QCheckBox("generating products");
    generating_->setToolTip("Every 90 seconds, make the pictures of product.txt from each new file of nats/ into prods/");
    side->addWidget(generating_);
    connect(generating_, &QCheckBox::toggled, this, [this](bool on) { generatingToggled(on); });
    connect(idle_, &QCheckBox::toggled, this, [this](bool on) { idleToggled(on); });

    // The timer runs from the start whatever the boxes say. cycleTick decides on each tick what to
    // do.
    cycleTimer_ = new QTimer(this);
    cycleTimer_->setInterval(kCycleMs);
    connect(cycleTimer_, &QTimer::timeout, this, [this] { cycleTick(); });
    cycleTimer_->start();
}

void MainWindow::addProductCommands() {
    commands_["File/Setup product"] = [this] { setupProducts(); };
    commands_["File/Save as bitmap"] = [this] { savePicture(Viewer::PictureFormat::Bmp); };
    commands_["File/Save as JPEG"] = [this] { savePicture(Viewer::PictureFormat::Jpeg); };
    commands_["File/Save as PNG"] = [this] { savePicture(Viewer::PictureFormat::Png); };
    commands_["Display/GE animation"] = [this] { geAnimation(); };
    commands_["About/Start processing"] = [this] { startProcessing(); };
    commands_["Merge/HRIT to Native"] = [this] { hritToNative(); };
}

void MainWindow::setupProducts() {
    if (!productWindow_) {
        // The product window is created once, bound to the station's product.txt.
        productWindow_ = new ProductWindow(viewer_->cdo() / "product.txt", this);
        connect(productWindow_, &ProductWindow::showItNowRequested, this, [this] { showItNow(); });
        connect(productWindow_, &ProductWindow::loopItNowRequested, this, [this] { loopItNow(); });
        connect(productWindow_, &ProductWindow::said, this, [this](const QString& t) { statusBar()->showMessage(t); });
    }
    pullControls();
    // A Mercator entry keeps the corners of the corners window, or those offered for the picture.
    products::MercatorCorners corners;
    display::RemapRequest request;
    // Corners come, in order, from the Mercator window if it yields a request, else from the whole
    // unzoomed picture when it has a geometry, else a default-constructed MercatorCorners.
    if (mercatorDialog_ && mercatorDialog_->request(request)) {
        corners = {request.corners.west, request.corners.north, request.corners.east, request.corners.south,
                   request.oneToOne, mercatorDialog_->frozen()};
    } else if (viewer_->picture.width > 0 && viewer_->zoom.depth() == 0 && !viewer_->shown.geometry.empty()) {
        const auto c = display::mercatorCorners(viewer_->scene, viewer_->window, viewer_->navContext(),
                                                viewer_->shown.hrvSingle);
        // The last two flags follow the first branch's order (one-to-one, frozen). The picture's
        // own corners are neither.
        corners = {c.west, c.north, c.east, c.south, false, false};
    }
    productWindow_->setCorners(corners);
    productWindow_->setShowItNowVisible(viewer_->picture.width > 0);
    productWindow_->setNoEntryToDelete(q(viewer_->mess(msg::Extra::NoEntryToDelete)));
    productWindow_->setup(lon_->text(), lat_->text());
    productWindow_->show();
    productWindow_->raise();
}

void MainWindow::generatingToggled(bool on) {
    if (!on) {
        // Unchecking releases the station lock by dropping it.
        productLock_.reset();
        return;
    }
    // One product cycle per station: a running "tesmar products" service would write the same files.
    productLock_ = station::StationLock::tryAcquire(viewer_->cdo(), kProductCycleJob);
    // An empty lock means another holder. The box is unchecked under a QSignalBlocker so this
    // handler is not entered again.
    if (!productLock_) {
        const QSignalBlocker block(generating_);
        generating_->setChecked(false);
        host_->message("Another product cycle (tesmar products) is running on this station: stop it first.");
        return;
    }
    // Generating and idle exclude each other. Unchecking idle here runs idleToggled(false).
    if (idle_->isChecked()) idle_->setChecked(false);
    pullControls();
    if (viewer_->controls.coastLines && !fs::exists(viewer_->coastBitmap)) {
        // Asked now, while somebody is there: the cycle itself never asks.
        host_->message(viewer_->mess(1));
        viewer_->change_coast();
    }
    statusBar()->showMessage("Generating products: new files of nats/ are made into prods/ every 90 seconds");
    // A zero-delay shot makes the first cycle as soon as control returns to the event loop,
    // instead of after 90 seconds. The timer itself is not restarted.
    QTimer::singleShot(0, this, [this] { cycleTick(); });
}

void MainWindow::idleToggled(bool on) {
    // Unchecking generating here runs generatingToggled(false), which releases the product lock.
    if (on && generating_->isChecked()) generating_->setChecked(false);
    // The slide show plays in the animation window, whose own buttons wait while it is idle.
    if (!animationWindow_) return;
    animationWindow_->setButtonsVisible(!on);
    if (!on) animationWindow_->stopPlay();
}

void MainWindow::cycleTick() {
    if (productRunning_) return;  // a run still going: this tick is skipped
    if (idle_->isChecked()) {
        if (viewer_->cord.playing()) return;  // the frames of an earlier tick still play
        const auto list = products::loadProductList(viewer_->cdo() / "product.txt");
        if (!list || list->entries.empty()) return;
        // bounded(n) returns 0 to n-1. The empty test above keeps n at least 1, so any entry may
        // be picked on each tick.
        const auto& entry = list->entries[QRandomGenerator::global()->bounded(static_cast<int>(list->entries.size()))];
        auto frames = products::idleFrames(viewer_->cdo() / "prods", entry);
        // animationWindow() is used, not the member, so the window exists before playing.
        if (!frames.empty()) animationWindow()->playIdle(std::move(frames));
        return;
    }
    if (!generating_->isChecked()) return;
    // The flag covers the whole run, so ticks, Show it now and Loop it now return early until it
    // ends.
    productRunning_ = true;
    pullControls();
    const auto runs = viewer_->tualotuyo(painter());
    productRunning_ = false;
    // When nothing was run, the status bar and the shown picture stay as they were.
    if (runs.empty()) return;
    int made = 0;
    QString failed;
    for (const auto& r : runs) {
        // The log of an unattended desktop: one line per product, like the service's.
        if (r.file.empty()) std::cerr << "failed:  " << r.entry << ": " << r.why << '\n';
        else std::cerr << "made:    " << r.file.string() << (r.note.empty() ? "" : "  " + r.note) << '\n';
        // Example: runs made, failed "A", made give "2 made, not made: A".
        if (r.file.empty()) failed += " " + q(r.entry);
        else ++made;
    }
    // The run changes the viewer's picture and controls, so the view, the entries and the window
    // facts are refreshed from it.
    showPicture();
    pushControls();
    refreshWindowFacts();
    statusBar()->showMessage(QString("Products of %1: %2 made%3").arg(q(viewer_->scene.bsc)).arg(made)
                                 .arg(failed.isEmpty() ? QString() : ", not made:" + failed));
}

void MainWindow::showItNow() {
    if (!productWindow_ || productRunning_) return;
    productRunning_ = true;
    pullControls();
    const auto form = productWindow_->form();
    const auto run = viewer_->tualotuyo_now(form, painter());
    productRunning_ = false;
    showPicture();
    pushControls();
    // Three outcomes: no entry named (the reason shown as is), an entry that failed, or the file
    // made.
    if (!products::headerMadeNow(form)) host_->message(run.why);  // nothing was tried
    else if (run.file.empty()) host_->message("The product was not made: " + run.why);
    else statusBar()->showMessage("Made " + q(run.file.string()));
}

std::vector<fs::path> MainWindow::chooseNativeFiles() {
    const QStringList chosen = QFileDialog::getOpenFileNames(
        frontWindow(this), q(viewer_->mess(7)),
        q((viewer_->cdo() / "nats").string()), "Native files (*.nat *.NAT);;All files (*)");
    // A cancelled dialog gives an empty list, which callers treat as "do nothing".
    std::vector<fs::path> files;
    for (const auto& f : chosen) files.emplace_back(f.toStdString());
    return files;
}

void MainWindow::loopItNow() {
    if (!productWindow_ || productRunning_) return;
    // Which entry first: the files are chosen only for one.
    if (!products::headerMadeNow(productWindow_->form())) {
        host_->message(viewer_->mess(msg::Extra::NoEntryToMake));
        return;
    }
    const auto files = chooseNativeFiles();
    if (files.empty()) return;
    productRunning_ = true;
    pullControls();
    QStringList failed;
    for (std::size_t i = 0; i < files.size(); ++i) {
        host_->progress(static_cast<int>(i), static_cast<int>(files.size()));
        // A file that cannot be opened is listed as failed and skipped. The others are read and
        // made one by one with the same form.
        if (!viewer_->abrefiche_secre(files[i])) {
            failed << q(files[i].filename().string());
            continue;
        }
        viewer_->leedatos();
        const auto run = viewer_->tualotuyo_now(productWindow_->form(), painter());
        if (run.file.empty()) failed << q(files[i].filename().string()) + ": " + q(run.why);
        // The picture is shown after each file, so the loop can be watched as it runs.
        showPicture();
    }
    productRunning_ = false;
    pushControls();
    refreshWindowFacts();
    statusBar()->showMessage(q(viewer_->mess(15)));
    if (!failed.isEmpty()) host_->message(("Not made:\n" + failed.join("\n")).toStdString());
    // anicrea runs on creas/ after the loop, also when some files failed.
    anicrea(viewer_->cdo() / "creas");
}

void MainWindow::startProcessing() {
    // The reception processor lives beside this program (or beside its build folder).
    const fs::path here = QCoreApplication::applicationDirPath().toStdString();
    fs::path program;
    // Both places are checked. When both exist, the later one (station/tinrell beside the parent
    // folder) is the one used.
    for (const auto& candidate : {here / "tinrell", here.parent_path() / "station" / "tinrell"})
        if (fs::exists(candidate)) program = candidate;
    if (program.empty()) {
        statusBar()->showMessage("The reception processor (tinrell) is not installed beside tesmar");
        return;
    }
    // A connection within 200 ms means a processor already serves this station. It is asked to
    // show itself and no second one starts.
    QLocalSocket probe;
    probe.connectToServer(q(station::instanceName("tinrell", viewer_->cdo())));
    if (probe.waitForConnected(200)) {
        probe.write("show\n");
        probe.waitForBytesWritten(200);
        statusBar()->showMessage("The reception processor is running already");
        return;
    }
    // The processor runs detached, with the station folder both as --dir and as its working
    // directory.
    const bool started = QProcess::startDetached(q(program.string()), {"--dir", q(viewer_->cdo().string())},
                                                 q(viewer_->cdo().string()));
    statusBar()->showMessage(started ? "Processing started" : "The reception processor could not be started");
}

void MainWindow::savePicture(Viewer::PictureFormat format) {
    // Every format other than Bmp and Jpeg gets the PNG filter.
    const char* filter = format == Viewer::PictureFormat::Bmp    ? "Bitmap (*.bmp)"
                         : format == Viewer::PictureFormat::Jpeg ? "JPEG (*.jpg)"
                                                                 : "PNG (*.png)";
    const QString chosen = QFileDialog::getSaveFileName(frontWindow(this), "Save the picture", q((viewer_->cdo() / "creas").string()), filter);
    if (chosen.isEmpty()) return;
    const auto saved = viewer_->savePicture(chosen.toStdString(), format, painter());
    if (!saved) host_->message(saved.error());
    else statusBar()->showMessage("Saved " + q(saved->string()));
}

void MainWindow::showProjection() {
    // The window is created once. Its picture is refreshed from the viewer's projection on every
    // call.
    if (!projection_) {
        projection_ = new ProjectionWindow(this);
        connect(projection_, &ProjectionWindow::takeToMainRequested, this, [this] {
            // The window closes whether or not taketomain succeeded. The main view is redrawn only
            // on success.
            if (viewer_->taketomain()) showPicture();
            projection_->close();
        });
        connect(projection_, &ProjectionWindow::saveBitmapRequested, this, [this] { saveProjectionBitmap(); });
        connect(projection_, &ProjectionWindow::saveGoogleEarthRequested, this, [this] { saveForGoogleEarth(); });
        connect(projection_, &ProjectionWindow::nudgeRequested, this, [this] { nudge(); });
    }
    projection_->setPicture(picture::toQImage(viewer_->projection));
    projection_->show();
    projection_->raise();
}

void MainWindow::saveProjectionBitmap() {
    const QString chosen = QFileDialog::getSaveFileName(frontWindow(this), "Save the projection", q((viewer_->cdo() / "creas").string()), "Bitmap (*.bmp)");
    if (chosen.isEmpty()) return;
    const auto saved = viewer_->saveProjectionBmp(chosen.toStdString());
    if (!saved) host_->message(saved.error());
    else statusBar()->showMessage("Saved " + q(saved->string()));
}

void MainWindow::saveForGoogleEarth() {
    // The Google Earth file takes its corners from the Mercator window, so without that window
    // nothing happens.
    if (!mercatorDialog_) return;
    const QString chosen = QFileDialog::getSaveFileName(frontWindow(this), "Save for Google Earth", q((viewer_->cdo() / "creas").string()), "Google Earth (*.kml)");
    if (chosen.isEmpty()) return;
    const auto saved = viewer_->guarda_ge(chosen.toStdString(), mercatorDialog_->typedCorners());
    if (!saved) {
        host_->message(saved.error());
        return;
    }
    statusBar()->showMessage("Saved " + q(saved->string()));
    // The nudge panel is offered only after a successful save.
    projection_->showNudgePanel(true);
}

void MainWindow::nudge() {
    const auto written = viewer_->do_nudge(projection_->nudgeSettings());
    if (!written) host_->message(written.error());
    else statusBar()->showMessage("Nudged " + q(written->string()));
}

void MainWindow::geAnimation() {
    pullControls();
    // An empty result from mercator means no corners for this picture, and the command stops
    // without a message.
    const auto corners = viewer_->mercator(false);
    if (!corners) return;
    display::RemapRequest request;
    // The request starts with the picture's corners, so a Mercator window that yields no request
    // leaves them in place.
    request.corners = *corners;
    if (mercatorDialog_ && mercatorDialog_->request(request) && request.corners.north == request.corners.south)
        request.corners = *corners;  // the corners window holds nothing yet: the picture's own
    const auto files = chooseNativeFiles();
    if (files.empty()) return;
    const auto index = viewer_->ge_animation(files, request.corners, painter());
    // The picture, controls and facts are refreshed before the result is checked, since the run
    // may have changed the viewer even when it fails.
    showPicture();
    pushControls();
    refreshWindowFacts();
    if (!index) {
        host_->message(index.error());
        return;
    }
    showProjection();
    projection_->showNudgePanel(true);
    host_->message("Your loop index for GE is ready at: " + index->string());
}

}  // namespace tesmar::ui
