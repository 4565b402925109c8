// The main window's magnifying glass: "Glass" in the picture's context menu takes the
// picture's click ("End Glass" gives it back); each click enhances the area around it, shows
// it enlarged in the "Mag Glass" window and outlines it in red on the picture. A click on the
// enlarged view stamps it and saves it as JPEG.

#include <QFileDialog>
#include <QStatusBar>

#include "viewer/analysis/glass_save.h"
#include "viewer/analysis/ui/glass_window.h"
#include "viewer/display/picture_files.h"
#include "viewer/scene/scene_time.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

namespace {
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

void MainWindow::addGlassCommands() {
    viewer_->clicks.install(ClickTool::Glass,
                            {[this](int x, int y) { glassClick(x, y); }, [this] { endGlass(); }});
}

GlassWindow* MainWindow::glassWindow() {
    if (!glassWindow_) {
        glassWindow_ = new GlassWindow(this);
        connect(glassWindow_, &GlassWindow::closed, this, [this] {
            // Closing always leaves the glass off, even when "End Glass" switched it off first.
            if (glassMode_.on()) viewer_->clicks.release(ClickTool::Glass);
            glassMode_.close();
        });
        connect(glassWindow_, &GlassWindow::settingsChanged, this, [this] {
            // The same area again with the new settings, where it was last drawn.
            if (glassLast_) runGlassAt(glassLast_->x, glassLast_->y);
        });
        connect(glassWindow_, &GlassWindow::saveRequested, this, [this] { saveGlass(); });
    }
    return glassWindow_;
}

void MainWindow::toggleGlass() {
    if (!glassMode_.toggle()) {
        viewer_->clicks.release(ClickTool::Glass);
        return;
    }
    viewer_->clicks.take(ClickTool::Glass);
    host_->message(viewer_->mess(32));
}

void MainWindow::endGlass() {
    glassMode_.close();
    if (glassWindow_) glassWindow_->hide();
}

void MainWindow::glassClick(int x, int y) {
    // The glass needs every stored pixel: a picture of reduced scope is refused before
    // anything is drawn.
    if (viewer_->window.degra != 1) {
        host_->message(viewer_->mess(2));
        return;
    }
    const auto at = glassMode_.place(x, y, glassWindow()->fixedLocation());
    runGlassAt(at.x, at.y);
}

void MainWindow::runGlassAt(int x, int y) {
    if (viewer_->window.degra != 1) return;
    const analysis::GlassPicture picture{
        viewer_->g, viewer_->shown.geometry, viewer_->window.degra,
        analysis::glassInvertsScale(viewer_->prodnr, viewer_->shown.channel)};
    std::optional<nav::GeoPoint> place;
    if (const auto t = viewer_->readtem(x, y); t.inside && t.onDisk)
        place = nav::GeoPoint{t.lon, t.lat};
    auto* window = glassWindow();
    const auto result = analysis::runGlass(picture, x, y, window->settings(), place);
    if (!result) {
        host_->message(result.error());
        return;
    }
    window->showView(result->view);
    window->say(place
                    ? QString("Around %1, %2").arg(place->lon, 0, 'f', 2).arg(place->lat, 0, 'f', 2)
                    : QString("Off the Earth's disk"));
    window->show();
    window->raise();
    // Drawn again in the same place (new settings, a fixed location), the outline is there.
    if (!glassLast_ || glassLast_->outline != result->outline)
        viewer_->marks.push_back(analysis::glassOutlineMark(result->outline));
    glassLast_ = *result;
    showPicture();
}

void MainWindow::saveGlass() {
    if (!glassLast_) return;
    const auto stamp = analysis::glassStampText(
        display::stampText(viewer_->label, formatSceneTime(viewer_->scene.bsc), viewer_->title),
        glassLast_->place);
    const auto stamped = analysis::stampedGlassView(glassLast_->view, stamp, painter());
    glassWindow()->showView(stamped);
    const QString chosen =
        QFileDialog::getSaveFileName(frontWindow(this), "Save the glass",
                                     q((viewer_->cdo() / "creas").string()), "JPEG (*.jpg)");
    if (chosen.isEmpty()) return;
    const auto saved = analysis::saveGlassView(stamped, chosen.toStdString());
    if (!saved)
        host_->message(saved.error());
    else
        statusBar()->showMessage("Saved " + q(saved->string()));
}

}  // namespace tesmar::ui
