// tinrell: the reception processor. With --headless or --once it runs without windows; else
// it opens the station window.

#include <iostream>
#include <string>
#include <vector>

#include "station/daemon.h"

#ifdef TINRELL_WITH_GUI
#include "station/ui/station_window.h"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    station::TinrellCommand command;
    if (const auto code = station::parseTinrellCommandLine(args, command, std::cout, std::cerr))
        return *code;
#ifdef TINRELL_WITH_GUI
    if (command.window()) return station::ui::runStationWindow(argc, argv, command.dir);
#endif
    if (command.window()) {
        std::cerr << "tinrell: this build has no window; use --headless or --once\n";
        return 2;
    }
    return station::runTinrell(command, std::cout, std::cerr);
}
