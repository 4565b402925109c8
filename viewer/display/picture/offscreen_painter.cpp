/*
 * Entry points that the command line looks up by name in the picture module. Preparation makes one
 * Qt application object on first use, under an off-screen platform unless the environment names
 * one. Painting hands the marks to the Qt painter. An empty list returns before Qt is touched at
 * all.
 */
#include "viewer/display/picture/offscreen_painter.h"

#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "viewer/display/picture/qt_picture.h"

extern "C" void tesmar_prepare_painting() {
    static std::once_flag once;
    std::call_once(once, [] {
        // An application object that already exists is used as it is, and no second one is made.
        if (QGuiApplication::instance()) return;
        namespace fs = std::filesystem;
        // A platform already chosen in the caller's environment is kept; otherwise the off-screen
        // one, which needs no display, is used.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // A per-user runtime directory is made under the temporary directory, readable only by its
        // owner. Errors are ignored, and the variable is set either way.
        if (!std::getenv("XDG_RUNTIME_DIR")) {
            std::error_code ec;
            const auto runtime =
                fs::temp_directory_path(ec) / ("runtime-" + std::to_string(getuid()));
            fs::create_directories(runtime, ec);
            fs::permissions(runtime, fs::perms::owner_all, ec);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        }
        // These are static because Qt keeps references to argc and argv for the whole life of the
        // application object.
        static int argc = 1;
        static char name[] = "tesmar";
        static char* argv[] = {name, nullptr};
        // Never destroyed: it lives as long as the process, and ending it while the program
        // exits would race with the module's own teardown.
        new QGuiApplication(argc, argv);
    });
}

extern "C" void tesmar_paint_marks(tesmar::display::Image24& image,
                                   const tesmar::display::DrawList& marks) {
    if (marks.empty()) return;
    tesmar_prepare_painting();
    tesmar::picture::paintMarks(image, marks);
}
