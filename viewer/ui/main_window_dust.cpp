// The main window's dust tool: "Dust" in the picture's context menu takes the picture's click
// and opens the "Dust settings" window; a click then retrieves dust at that point ("Dot only")
// or over the square around it, whose accepted pixels are painted and written to
// results_dust.txt. "End Dust" gives the click back.

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStatusBar>
#include <QToolTip>

#include "viewer/analysis/dust_area.h"
#include "viewer/analysis/fast_random.h"
#include "viewer/analysis/ui/dust_settings_window.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/picture_view.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

void MainWindow::addDustCommands() {
    // Without this policy the picture never emits customContextMenuRequested.
    picture_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(picture_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu is rebuilt on each request, so its labels follow dustOn_ and glassMode_, and
        // "Profile" appears only while profileEntry_ is set.
        QMenu menu;
        QAction* dust = menu.addAction(dustOn_ ? "End Dust" : "Dust");
        connect(dust, &QAction::triggered, this, [this] { toggleDust(); });
        QAction* droplet = menu.addAction("Droplet");
        connect(droplet, &QAction::triggered, this, [this] { startDroplet(); });
        QAction* glass = menu.addAction(glassMode_.on() ? "End Glass" : "Glass");
        connect(glass, &QAction::triggered, this, [this] { toggleGlass(); });
        QAction* transect = menu.addAction("Transect");
        connect(transect, &QAction::triggered, this, [this] { startTransect(); });
        if (profileEntry_) {
            QAction* profile = menu.addAction("Profile");
            connect(profile, &QAction::triggered, this, [this] { startProfile(); });
        }
        // The request position is in picture coordinates; the menu needs screen ones.
        menu.exec(picture_->mapToGlobal(at));
    });
    // Every picture click is handed to the viewer; the pair installed below gives the Dust tool
    // its click handler and its ending handler.
    connect(picture_, &PictureView::clicked, this, [this](int x, int y) { viewer_->pictureClicked(x, y); });
    viewer_->clicks.install(ClickTool::Dust, {[this](int x, int y) { dustClick(x, y); }, [this] { endDust(); }});
}

DustSettingsWindow* MainWindow::dustSettings() {
    if (!dustSettings_) dustSettings_ = new DustSettingsWindow(this);
    return dustSettings_;
}

// Acts as on/off: when dust is on, the click is given back and the tool ended.
void MainWindow::toggleDust() {
    if (dustOn_) {
        viewer_->clicks.release(ClickTool::Dust);
        endDust();
        return;
    }
    // The retrieval works on the stored pixels of the VIS/IR grid.
    if (viewer_->ncha >= 12 || viewer_->zoominchiv) {
        host_->message(viewer_->lang == Lang::Spanish ? analysis::kHrvDustTextSpanish : analysis::kHrvDustText);
        return;
    }
    // dustOn_ switches the menu label to "End Dust" from the next menu opening.
    dustOn_ = true;
    viewer_->clicks.take(ClickTool::Dust);
    picture_->setToolTip("Click for dust info");
    dustSettings()->show();
    dustSettings()->raise();
    host_->message(viewer_->lang == Lang::Spanish
                       ? "Pique en un punto para saber la concentración de polvo y su temperatura"
                       : "Click at an image point to find dust concentration and temperature");
}

// Also the ending handler installed for the Dust tool, so it runs by that route as well as from
// "End Dust".
void MainWindow::endDust() {
    dustOn_ = false;
    picture_->setToolTip(QString());
    if (dustSettings_) dustSettings_->close();
}

void MainWindow::dustClick(int x, int y) {
    // The hint over the picture holds the result; the status line keeps it in view too.
    const auto say = [this](const std::string& hint) {
        picture_->setToolTip(q(hint));
        QToolTip::showText(QCursor::pos(), q(hint), picture_);
        statusBar()->showMessage(q(hint));
    };
    // A zoomed picture answers through the hint rather than a message box.
    if (viewer_->zoominchiv) return say(analysis::kZoomedDustText);
    const auto settings = dustSettings()->settings();
    // Settings that cannot be read stop the click before the wait cursor is set.
    if (!settings) {
        host_->message(settings.error());
        return;
    }
    dustSettings()->show();
    // Maps a picture pixel to its grid line and column, or to nothing when the pixel lies outside
    // the picture.
    const auto underOf = [this](int px, int py) -> std::optional<nav::GridPoint> {
        const auto t = viewer_->readtem(px, py);
        if (!t.inside) return std::nullopt;
        return nav::GridPoint{t.line, t.column};
    };
    // Both branches below restore the cursor before any of their returns, so none leaves it stuck.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (dustSettings()->dotOnly()) {
        const auto under = underOf(x, y);
        analysis::FastRandom random(analysis::clockSeed());
        // A point outside the picture becomes a failure result, so one check reports both cases.
        const auto r = under ? analysis::retrieveDust(viewer_->scene, *under, *settings, analysis::DustMode::Point, random)
                             : station::Result<analysis::DustResult>::failure("the point lies outside the picture");
        QApplication::restoreOverrideCursor();
        if (!r) return say("No dust calculation here: " + r.error());
        dustSettings()->showResult(*r, false);
        return say(r->text);
    }

    analysis::DustAreaRequest request;
    request.x = x;
    request.y = y;
    request.reach = dustSettings()->reach();
    request.settings = *settings;
    request.seed = analysis::clockSeed();
    // Progress repaints the status line while excluding user input, so further clicks do not start
    // a second area run during this one.
    const auto area = analysis::runDustArea(viewer_->scene, request, underOf, [this](int done, int total) {
        statusBar()->showMessage(QString("Dust: %1 of %2 points").arg(done).arg(total));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    if (!area) return say("No dust calculation here: " + area.error());
    // A failed write is only reported: the pixels are still painted and shown.
    const auto file = analysis::writeDustResults(viewer_->cdo(), area->lines);
    if (!file) host_->message(file.error());
    analysis::paintDustPixels(viewer_->picture, area->pixels);
    showPicture();
    if (area->last) dustSettings()->showResult(*area->last, true);
    statusBar()->showMessage(QString("Dust: %1 points, %2 painted, %3 lines in %4")
                                 .arg(area->points)
                                 .arg(area->pixels.size())
                                 .arg(area->written)
                                 .arg(file ? q(file->string()) : QString("no file")));
    // An empty hint leaves the tooltip as it was.
    if (!area->hint.empty()) picture_->setToolTip(q(area->hint));
}

}  // namespace tesmar::ui
