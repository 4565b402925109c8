// The main window's SAF overlays: Plots > HDF5 > "Land SAF" and "O3 SAF". Both windows share
// the chosen file, as they share the caption lines; the drawing is the commands' own.

#include <QFileDialog>
#include <filesystem>
#include <variant>

#include "viewer/formats/saf_drawing.h"
#include "viewer/formats/saf_reader.h"
#include "viewer/formats/ui/saf_window.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// Message number passed to viewer_->mess for the file dialog's caption.
constexpr int kChooseHdf5 = 21;  // "Choose the HDF5 file"
}  // namespace

void MainWindow::addSafCommands() {
    commands_["Plots/HDF5/Land SAF"] = [this] { openSafWindow(SafWindow::Kind::Land); };
    commands_["Plots/HDF5/O3 SAF"] = [this] { openSafWindow(SafWindow::Kind::Ozone); };
}

void MainWindow::openSafWindow(SafWindow::Kind kind) {
    // A reference to the member pointer, so a new window is stored in the member that matches the
    // kind.
    auto*& window = kind == SafWindow::Kind::Land ? landSafWindow_ : ozoneSafWindow_;
    if (!window) {
        window = new SafWindow(kind, this);
        SafWindow* w = window;
        // The window is captured by value, so each window's signals act on that window.
        connect(w, &SafWindow::openRequested, this, [this, w] { chooseSafFile(w); });
        connect(w, &SafWindow::drawRequested, this, [this, w] { drawSaf(w); });
        // A window opened after a file was chosen shows that file's caption at once.
        if (!safFile_.empty()) w->setFileCaption(q(safFile_.string()));
    }
    window->show();
    window->raise();
}

bool MainWindow::chooseSafFile(SafWindow* window) {
    const QString chosen = QFileDialog::getOpenFileName(
        frontWindow(this), q(viewer_->mess(kChooseHdf5)), q((viewer_->cdo() / "hdf5").string()),
        "HDF5 files (*.h5 *.hdf5 *.hdf *.HDF5);;All files (*)");
    // Cancelling keeps the earlier file and returns false, so drawSaf stops.
    if (chosen.isEmpty()) return false;
    safFile_ = chosen.toStdString();
    // A new file starts the captions again from the top of the picture.
    viewer_->idisp2 = 0;
    for (auto* w : {landSafWindow_, ozoneSafWindow_})
        if (w) w->setFileCaption(chosen);
    window->say("Chosen: " + chosen);
    return true;
}

void MainWindow::drawSaf(SafWindow* window) {
    // Checks in order: a picture to draw on, an unzoomed view, a chosen file, and the file still
    // on disk.
    if (const auto why = noPictureToDrawOn(); !why.isEmpty()) return window->say(why);
    if (viewer_->zoominchiv) return window->say("not enabled on zoomed images, sorry");
    if (safFile_.empty() && !chooseSafFile(window)) return;
    if (!std::filesystem::exists(safFile_)) return window->say("The file is gone: " + q(safFile_.string()));

    // The result starts as a failure so it can be assigned inside the busy scope. Busy ends before
    // any message.
    station::Result<formats::SafProduct> product = station::Result<formats::SafProduct>::failure("");
    {
        station::BusyScope busy(*host_);
        product = formats::readSafFile(safFile_);
    }
    if (!product) return window->say("Not drawn: " + q(product.error()));
    const auto* land = std::get_if<formats::LandProduct>(&*product);
    const auto* ozone = std::get_if<formats::OzoneProduct>(&*product);
    const bool wantLand = window->kind() == SafWindow::Kind::Land;
    // A Land window given an ozone file, or the reverse, names the window to use instead.
    if (wantLand != (land != nullptr))
        return window->say(wantLand ? "This is an ozone product: draw it from O3 SAF"
                                    : "This is a land-surface product: draw it from Land SAF");

    const auto limits = formats::safLimits(window->lower(), window->upper());
    // The limits safLimits settles on are written back, so the window shows the values actually
    // used.
    window->setLimits(limits.lower, limits.upper);
    const auto ctx = viewer_->overlayContext();
    int drawn = 0;
    // Land values are drawn into the picture's pixels. Ozone observations become marks appended
    // after the existing ones.
    if (land) {
        window->setUnit(q(std::string(land->scaling.unit)));
        drawn = formats::drawLandProduct(*land, limits, ctx, viewer_->picture);
    } else {
        const auto dots = formats::drawOzone(*ozone, limits, ctx);
        drawn = static_cast<int>(dots.size());
        viewer_->marks.insert(viewer_->marks.end(), dots.begin(), dots.end());
    }
    const auto caption = formats::safCaption(safFile_.string(), ozone, viewer_->idisp2);
    viewer_->marks.insert(viewer_->marks.end(), caption.begin(), caption.end());
    showPicture();
    window->say(land ? QString("%1 pixels drawn (%2)").arg(drawn).arg(q(land->source))
                     : QString("%1 of %2 observations on the picture").arg(drawn).arg(ozone->observations.size()));
}

}  // namespace tesmar::ui
