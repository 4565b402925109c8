// The main window's multi-index display: Ctrl+Alt+G (its Merge entry is never shown) once a
// Native file is open.

#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

void MainWindow::addMultiIndexCommands() {
    commands_["Merge/Multi-index display"] = [this] {
        if (viewer_->scene.fich.empty()) return;  // as a disabled entry: nothing without a file
        build([this] { return viewer_->superseis_panop(); });
        refreshWindowFacts();
    };
}

}  // namespace tesmar::ui
