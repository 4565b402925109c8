// tesmar-desktop: the viewer's window, started by `tesmar` when no subcommand is given.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "viewer/ui/main_window.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string dir, file;
    CLI::App app{"tesmar: the viewer window of a station directory", "tesmar"};
    app.add_option("--dir", dir,
                   "the station directory (default: here, or demo-station/ in a checkout)");
    app.add_option("FILE.nat", file, "a Native file to open");
    if (const auto code =
            station::cli::parse(app, {argv + 1, argv + argc}, "tesmar", std::cout, std::cerr))
        return *code;
    // A mistyped command must not open the window on a file that is none.
    std::error_code ec;
    if (!file.empty() && !fs::is_regular_file(file, ec)) {
        std::cerr << "tesmar: '" << file
                  << "' is neither a command nor a Native file (tesmar --help lists the "
                  << "commands)\n";
        return 2;
    }
    fs::path station = dir;
    if (station.empty()) {
        // The current directory is the station; in a fresh checkout that is the demo station.
        station = fs::current_path();
        if (!fs::exists(station / "nats") && fs::exists(station / "demo-station" / "nats"))
            station /= "demo-station";
    }
    return tesmar::ui::runMainWindow(argc, argv, station, file);
}
