// The main window's click scatterogram: while "scatterogram on click" is checked (and no other
// tool has the click), a click shows the picture's bytes around it: the three byte pairs of a
// composite in "Scatterogram 32x32 pixels", or the histogram and instability of a one-value
// picture in "Histogram".

#include <QCheckBox>
#include <QSignalBlocker>

#include "viewer/analysis/scatterogram.h"
#include "viewer/analysis/ui/scatterogram_windows.h"
#include "viewer/ui/main_window.h"

namespace tesmar::ui {

void MainWindow::addScatterogramCommands() {
    viewer_->clicks.install(ClickTool::Scatterogram, {[this](int x, int y) { scatterogramClick(x, y); }, {}});
    connect(scatterOnClick_, &QCheckBox::toggled, this,
            [this](bool checked) { viewer_->clicks.setScatterOnClick(checked); });
    // Another tool taking the click unchecks the box; show it.
    viewer_->clicks.boxChanged = [this](bool checked) {
        const QSignalBlocker quiet(scatterOnClick_);
        scatterOnClick_->setChecked(checked);
    };
}

void MainWindow::scatterogramClick(int x, int y) {
    // The bytes are the whole picture's cells only.
    if (viewer_->zoominchiv || x >= viewer_->picture.width || y >= viewer_->picture.height) return;
    const bool composite = !viewer_->shows_single && viewer_->title.rfind("Difference", 0) != 0;
    const auto s = analysis::scatterogramAt(viewer_->g, viewer_->shown.geometry, x, y, composite);
    if (composite) {
        if (!scatterogramWindow_) scatterogramWindow_ = new ScatterogramWindow(this);
        const auto& c = viewer_->controls;
        scatterogramWindow_->showScatterogram(s, {QString::fromStdString(c.red), QString::fromStdString(c.green),
                                                  QString::fromStdString(c.blue)});
        scatterogramWindow_->show();
        scatterogramWindow_->raise();
    } else {
        if (!histogramWindow_) histogramWindow_ = new HistogramWindow(this);
        histogramWindow_->showHistogram(s);
        histogramWindow_->show();
        histogramWindow_->raise();
    }
}

}  // namespace tesmar::ui
