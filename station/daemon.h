#pragma once
// tinrell's command line, and tinrell without windows: the reception cycle on its 30-second
// timer until a signal stops it (the step in progress is finished first), or one tick of each
// phase for scripts.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "station/reception_cycle.h"

namespace station {

struct TinrellCommand {
    std::filesystem::path dir;
    CycleSettings settings;
    bool once = false;
    bool headless = false;
    int interval = 30;                // seconds between ticks of --headless
    std::optional<std::int64_t> now;  // --once on this UTC time (epoch seconds)
    // Neither --headless nor --once: the station window.
    bool window() const { return !once && !headless; }
};

// Reads tinrell's arguments (without the program name). Nothing when the program goes on,
// else its exit code: 0 after --help, 2 after one line naming what is wrong.
std::optional<int> parseTinrellCommandLine(const std::vector<std::string>& args,
                                           TinrellCommand& command, std::ostream& out,
                                           std::ostream& err);

// Runs --headless or --once. Returns the exit code.
int runTinrell(const TinrellCommand& command, std::ostream& out, std::ostream& err);

// Both, for builds and tests without windows: a command line that asks for the window is
// refused.
int runTinrellCommandLine(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err);

}  // namespace station
