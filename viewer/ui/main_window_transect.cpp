// The main window's transect: "Transect" in the picture's context menu takes the picture's
// click; the first click sets the start (the read-out then measures distances from it), the
// second draws the line and shows the eleven channels along it in the "Line channel
// comparison" window. The tool stays on, one transect after another, until that window closes.

#include <QFileDialog>
#include <QStatusBar>

#include "viewer/analysis/ui/transect_window.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

namespace {
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The red dot that marks the start until the second click.
display::DrawOp startDot(int x, int y) {
    display::DrawOp dot;
    dot.kind = display::DrawOp::Kind::Circle;
    dot.x1 = x - 3, dot.y1 = y - 3, dot.x2 = x + 3, dot.y2 = y + 3;
    dot.pen = dot.fill = analysis::kTransectRed;
    return dot;
}
}  // namespace

void MainWindow::addTransectCommands() {
    // Each click the tool owns goes to transectClick. The second callback stops the distance
    // read-out and hides the comparison window if it exists.
    viewer_->clicks.install(ClickTool::Transect, {[this](int x, int y) { transectClick(x, y); },
                                                  [this] {
                                                      stopMeasuring();
                                                      if (transectWindow_) transectWindow_->hide();
                                                  }});
}

// Made once and kept. Closing it releases the click tool and ends measuring, which is what stops
// the run of transects; its save request saves the chart shown.
TransectWindow* MainWindow::transectWindow() {
    if (!transectWindow_) {
        transectWindow_ = new TransectWindow(this);
        connect(transectWindow_, &TransectWindow::closed, this, [this] {
            viewer_->clicks.release(ClickTool::Transect);
            stopMeasuring();
            statusBar()->clearMessage();
        });
        connect(transectWindow_, &TransectWindow::saveRequested, this, [this] { saveTransect(); });
    }
    return transectWindow_;
}

void MainWindow::startTransect() {
    // When transectPossible refuses the picture's context and current channel, the tool is not
    // taken and the user gets a message.
    if (!analysis::transectPossible(viewer_->overlayContext(), viewer_->ncha)) {
        host_->message(viewer_->mess(19));
        return;
    }
    // Any half-made transect and the distance read-out of an earlier run are cleared before the
    // tool takes the clicks.
    stopMeasuring();
    viewer_->clicks.take(ClickTool::Transect);
    host_->message(viewer_->mess(18));
}

void MainWindow::stopMeasuring() {
    transectClicks_.reset();
    viewer_->cursormeas = false;
}

void MainWindow::transectClick(int x, int y) {
    const auto ctx = viewer_->overlayContext();
    // transectClicks_ keeps the state between clicks. The outcome says whether this click was
    // ignored, refused as a start, taken as a start, or closes the line.
    const auto c = transectClicks_.click(ctx, x, y);
    using Outcome = analysis::TransectClicks::Outcome;
    if (c.outcome == Outcome::Ignored) return;
    if (c.outcome == Outcome::FirstRefused) {
        statusBar()->showMessage("The point is not on the Earth's disk: click at the start again");
        return;
    }
    if (c.outcome == Outcome::FirstTaken) {
        // From the first click on, the read-out measures distances from this start until the line
        // is finished or stopMeasuring runs.
        viewer_->cursormeas = true;
        viewer_->distanceOrigin = *c.origin;
        viewer_->marks.push_back(startDot(x, y));
        showPicture();
        host_->status(viewer_->mess(11));
        return;
    }
    // From here on this is the closing click. Measuring stops before the channels are checked, so
    // a channel refusal still leaves the read-out without distances.
    viewer_->cursormeas = false;
    statusBar()->showMessage(analysis::kTransectAgainText);
    auto* window = transectWindow();
    const auto chosen = window->channels();
    if (!chosen) {
        host_->message("The channels of the three bands must each be 1 to 11");
        return;
    }
    analysis::TransectRequest request;
    request.first = c.first;
    request.second = c.second;
    request.chosen = *chosen;
    station::BusyScope busy(*host_);
    const auto r = analysis::runTransect(ctx, request);
    if (!r) {
        host_->message(r.error());
        return;
    }
    // The strip is copied, so the painter draws the strip marks on the copy and r->strip stays as
    // runTransect gave it.
    auto strip = r->strip;
    painter()(strip, r->stripMarks);
    window->showResult(*r, strip);
    // km is empty when an end lies off the disk. Otherwise, for example, 1234.56 shows as "1234.6
    // km from A to F".
    QString said = r->km ? QString("%1 km from A to F").arg(*r->km, 0, 'f', 1)
                         : QString("An end lies off the disk");
    if (!r->absent.empty()) {
        said += "\nNot in the file:";
        // The numbers of the requested channels missing from the file are listed on one line,
        // separated by spaces.
        for (const int k : r->absent) said += QString(" %1").arg(k);
    }
    if (r->incomplete) said += "\nThe file ends before the line: its last part reads as zeros";
    window->say(said);
    // The line's marks join the picture's marks, so they stay on the picture, as the start dot
    // does, through later redraws.
    viewer_->marks.insert(viewer_->marks.end(), r->pictureMarks.begin(), r->pictureMarks.end());
    showPicture();
    window->show();
    window->raise();
}

void MainWindow::saveTransect() {
    // The chart is taken before the dialog opens; a cancelled dialog writes nothing.
    const auto chart = transectWindow()->chartImage();
    const QString chosen =
        QFileDialog::getSaveFileName(frontWindow(transectWindow_), "Save the comparison",
                                     q((viewer_->cdo() / "creas").string()), "Bitmap (*.bmp)");
    if (chosen.isEmpty()) return;
    const auto saved = analysis::saveTransectChart(chart, chosen.toStdString());
    if (!saved)
        host_->message(saved.error());
    else
        statusBar()->showMessage("Saved " + q(saved->string()));
}

}  // namespace tesmar::ui
