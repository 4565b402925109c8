// tesmar: the viewer. With a subcommand it works on the command line and needs no display;
// without one it hands over to the desktop program installed beside it.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "viewer/cli/cli.h"

#ifdef TESMAR_WITH_PICTURE
#include <QGuiApplication>

#include "viewer/display/picture/qt_picture.h"
#endif

namespace {

namespace fs = std::filesystem;

#ifdef TESMAR_WITH_PICTURE
// Names are drawn with the desktop's fonts; on the command line an off-screen platform gives
// them without a display. The application object is made when the first names are drawn (a
// picture without marks never needs it) and ends with main's scope.
tesmar::MarkPainter offscreenPainter(int& argc, char** argv,
                                     std::unique_ptr<QGuiApplication>& app) {
    return [&argc, argv, &app](tesmar::display::Image24& image,
                               const tesmar::display::DrawList& marks) {
        if (marks.empty()) return;
        if (!QGuiApplication::instance()) {
            if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
            if (!std::getenv("XDG_RUNTIME_DIR")) {
                const auto runtime =
                    fs::temp_directory_path() / ("runtime-" + std::to_string(getuid()));
                fs::create_directories(runtime);
                fs::permissions(runtime, fs::perms::owner_all);
                setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            }
            app = std::make_unique<QGuiApplication>(argc, argv);
        }
        tesmar::picture::paintMarks(image, marks);
    };
}
#endif

// The desktop takes over this process with the same arguments.
int openDesktop(char** argv) {
    std::error_code ec;
    const auto self = fs::read_symlink("/proc/self/exe", ec);
    const auto desktop = self.parent_path() / "tesmar-desktop";
    if (ec || !fs::exists(desktop, ec)) {
        std::cerr << "tesmar: this build has no windows (no tesmar-desktop beside tesmar); tesmar "
                     "--help lists the "
                     "commands\n";
        return 2;
    }
    ::execv(desktop.c_str(), argv);
    std::cerr << "tesmar: cannot start " << desktop.string() << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!tesmar::isCliInvocation(args)) return openDesktop(argv);
#ifdef TESMAR_WITH_PICTURE
    std::unique_ptr<QGuiApplication> app;
    return tesmar::runCli(args, std::cout, std::cerr, offscreenPainter(argc, argv, app));
#else
    return tesmar::runCli(args, std::cout, std::cerr);
#endif
}
