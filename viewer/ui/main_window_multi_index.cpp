// The main window's whole-picture composites: the multi-index display (Ctrl+Alt+G, its Merge
// entry never shown) once a Native file is open, and the principal components around the last
// click on the picture (Merge > "Principal components").

#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

void MainWindow::addMultiIndexCommands() {
    commands_["Merge/Multi-index display"] = [this] {
        if (viewer_->scene.fich.empty()) return;  // as a disabled entry: nothing without a file
        build([this] { return viewer_->superseis_panop(); });
        refreshWindowFacts();
    };
    commands_["Merge/Principal components"] = [this] {
        station::BusyScope busy(*host_);
        build([this] { return viewer_->pca(viewer_->clickposx, viewer_->clickposy); });
        refreshWindowFacts();
    };
}

}  // namespace tesmar::ui
