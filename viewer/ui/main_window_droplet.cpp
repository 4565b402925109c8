// The main window's drop-size tool: "Droplet" in the picture's context menu takes the
// picture's click; each click shows channels 4, 3 and 9 in turn (the picture ends on channel
// 9; "display not changed" spares that), reads their stored counts in the square around the
// click and charts it in the "Drop size" window, whose chart selections are marked on the
// picture from the same counts.

#include <QStatusBar>

#include "viewer/analysis/selection_colour.h"
#include "viewer/analysis/ui/droplet_window.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

#include <QCheckBox>
#include <QSpinBox>

namespace tesmar::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

void MainWindow::addDropletCommands() {
    viewer_->clicks.install(ClickTool::Droplet, {[this](int x, int y) { dropletClick(x, y); },
                                                 [this] { if (dropletWindow_) dropletWindow_->hide(); }});
}

DropletWindow* MainWindow::dropletWindow() {
    if (!dropletWindow_) {
        dropletWindow_ = new DropletWindow(this);
        dropletWindow_->showScale(q((viewer_->cdo() / "scale.jpg").string()));
        connect(dropletWindow_, &DropletWindow::selected, this,
                [this](analysis::DropletSelection s) { dropletSelection(s); });
        connect(dropletWindow_, &DropletWindow::closed, this, [this] {
            viewer_->clicks.release(ClickTool::Droplet);
            statusBar()->clearMessage();
        });
    }
    return dropletWindow_;
}

void MainWindow::startDroplet() {
    const bool spanish = viewer_->lang == Lang::Spanish;
    if (viewer_->ncha >= 12 || viewer_->zoominchiv) {
        host_->message(spanish ? "Distribución de gotas sólo en canales normales sin ampliar"
                               : "Droplet distribution not possible on HRV or zoomed images");
        return;
    }
    viewer_->clicks.take(ClickTool::Droplet);
    host_->message(spanish ? "Pique en un área de la imagen para la distribución de albedo en 3.9"
                           : "Click on the image for the 3.9-albedo distribution");
}

void MainWindow::dropletClick(int x, int y) {
    auto* window = dropletWindow();
    window->show();
    window->raise();
    const auto cal = analysis::dropletCalibration(viewer_->scene);
    if (!cal) return window->say("The scene's time is not a time: no sun to reckon with");
    // The counts come from the file, so "display not changed" only spares the three pictures.
    if (!window->keepDisplay()) {
        heightFocus_->setChecked(false);
        for (const int channel : {4, 3, 9}) {
            channel_->setValue(channel);
            showImage();
            if (viewer_->ncha != channel) return window->say(QString("Channel %1 could not be shown").arg(channel));
        }
    }
    const auto t = viewer_->readtem(x, y);
    if (!t.inside || !t.onDisk) return window->say("The point is not on the Earth's disk");
    const int h = analysis::dropletHalfWidth(window->scope());
    auto counts = analysis::readCellCounts(viewer_->overlayContext(), {3, 4, 9}, x - h, y - h, x + h, y + h);
    if (!counts) return window->say(q(counts.error()));
    dropletKept_ = std::move(*counts);
    dropletClick_ = analysis::DropletClick{x, y, t.lon, t.lat, window->scope(), window->vsNir()};
    const auto r = analysis::dropletAt(*dropletKept_, *cal, *dropletClick_);
    window->showResult(r);
    window->say(QString("Square around %1, %2").arg(t.lon, 0, 'f', 2).arg(t.lat, 0, 'f', 2));
    viewer_->marks.insert(viewer_->marks.end(), r.outline.begin(), r.outline.end());
    showPicture();
}

void MainWindow::dropletSelection(analysis::DropletSelection s) {
    const auto cal = analysis::dropletCalibration(viewer_->scene);
    if (!dropletKept_ || !dropletClick_ || !cal) return;  // nothing charted yet
    const auto colour = analysis::selectionColour(++selections_);
    for (const auto& p : analysis::dropletSelected(*dropletKept_, *cal, *dropletClick_, s)) {
        if (p.x >= viewer_->picture.width || p.y >= viewer_->picture.height) continue;
        auto* px = viewer_->picture.pixel(p.x, p.y);
        px[0] = colour.r, px[1] = colour.g, px[2] = colour.b;
    }
    dropletWindow()->markSelection(s, colour);
    showPicture();
}

}  // namespace tesmar::ui
