// tesmar: the viewer. With a subcommand it works on the command line and needs no display;
// without one it hands over to the desktop program installed beside it.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "viewer/cli/cli.h"

#ifdef TESMAR_WITH_PICTURE
#include "common/shared_module.h"
#include "viewer/display/picture/offscreen_painter.h"
#endif

namespace {

namespace fs = std::filesystem;

#ifdef TESMAR_WITH_PICTURE
// Names and lines are drawn by the picture module, loaded with the first picture that has any.
template <class Entry>
Entry pictureEntry(const char* symbol) {
    std::string why;
    auto* address =
        station::moduleSymbol(tesmar::picture::kPictureModule, symbol, TESMAR_MODULE_DIR, why);
    if (!address) {
        static bool told = false;
        if (!told)
            std::cerr << "tesmar: names and lines cannot be drawn on pictures: " << why << '\n';
        told = true;
    }
    return reinterpret_cast<Entry>(address);
}

void paintMarks(tesmar::display::Image24& image, const tesmar::display::DrawList& marks) {
    if (marks.empty()) return;
    if (const auto paint = pictureEntry<tesmar::picture::PaintMarks>(tesmar::picture::kPaintSymbol))
        paint(image, marks);
}

void preparePainting() {
    if (const auto prepare =
            pictureEntry<tesmar::picture::PreparePainting>(tesmar::picture::kPrepareSymbol))
        prepare();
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
    return tesmar::runCli(args, std::cout, std::cerr, &paintMarks, &preparePainting);
#else
    return tesmar::runCli(args, std::cout, std::cerr);
#endif
}
