// slotsynth: writes the files of one received slot, named as broadcast.

#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "tools/synth/received_slot.h"

namespace {

constexpr const char* kDescription =
    R"(slotsynth: writes one repeat cycle's files into DIR as the broadcast names them: the prologue,
the image segments ("-C_" names holding uncompressed data) and the epilogue, one line per file
written. Existing files of the slot are never replaced.)";

// Reports the reason on standard error with the program's prefix and passes the exit code through,
// so each caller can write return fail(...).
int fail(const std::string& why, int code) {
    std::cerr << "slotsynth: " << why << '\n';
    return code;
}

}  // namespace

// Exits with 2 for options rejected after parsing, 1 when writing the slot fails and 0 on success.
// A code from parse itself (help shown or a parse error) is returned as it is.
int main(int argc, char** argv) {
    using station::cli::slotTime;
    using station::cli::wholeWithin;
    synth::ReceivedSlotOptions o;
    std::string dir, satellite;
    bool pattern = false, noPrologue = false, noEpilogue = false;
    std::vector<int> hrvWindow;
    std::vector<std::string> drops;
    std::vector<std::string> truncate;
    // Zero means no pause, and --chunk then has no effect.
    int slowMs = 0;
    CLI::App app{kDescription, "slotsynth"};
    app.add_option("DIR", dir, "the folder to write into (made when missing)")->required();
    app.add_option("--slot", o.slot,
                   "the slot time yyyymmddhhmm (a 15-minute cycle, 5 minutes with --rss)")
        ->type_name("yyyymmddhhmm")
        ->required()
        ->check(slotTime());
    app.add_option("--satellite", satellite, "the digit of the satellite's name (default 4)")
        ->type_name("D")
        ->check(wholeWithin(1, 9, "a satellite digit"));
    app.add_flag("--rss", o.rapidScan,
                 "a rapid-scan slot: the 15 southern HRV and 55 other segments never come");
    app.add_flag("--pattern", pattern, "position-coded counts (default: a plausible Earth disk)");
    app.add_option("--hrv-window", hrvWindow,
                   "lower HRV window north line, east and west columns, upper east column")
        ->type_name("N E W U")
        ->expected(4)
        ->check(wholeWithin(1, 11136, "an HRV line or column"));
    app.add_option("--seed", o.seed, "varies the clouds of the Earth disk")->type_name("N");
    app.add_option("--drop", drops,
                   "leave out files: CHANNEL:SEGMENT (e.g. 9:8, 12:24) or a file name")
        ->type_name("WHAT")
        ->expected(1, 1000);
    app.add_option("--truncate", truncate, "CH:SEG BYTES: cut that segment short to BYTES")
        ->type_name("CH:SEG BYTES")
        ->expected(2)
        ->check(CLI::Validator(
                    [](std::string& text) {
                        return synth::parseSegmentKey(text)
                                   ? std::string{}
                                   : "'" + text + "' is not CHANNEL:SEGMENT";
                    },
                    "CH:SEG")
                    .application_index(0))
        ->check(wholeWithin(0, 1LL << 40, "a number of bytes").application_index(1));
    app.add_flag("--no-prologue", noPrologue, "leave out the prologue");
    app.add_flag("--no-epilogue", noEpilogue, "leave out the epilogue");
    app.add_option("--slow", slowMs,
                   "write each file in chunks under its own name, pausing MS after each")
        ->type_name("MS")
        ->check(wholeWithin(0, 600000, "milliseconds"));
    app.add_option("--chunk", o.chunkBytes, "chunk size of --slow")
        ->type_name("BYTES")
        ->capture_default_str()
        ->check(wholeWithin(1, 1LL << 30, "a number of bytes"));
    if (const auto code =
            station::cli::parse(app, {argv + 1, argv + argc}, "slotsynth", std::cout, std::cerr))
        return *code;
    // Only the first character is kept; the check limits the value to a whole number from 1 to 9,
    // so that character is the whole digit. Left empty, the options keep their own satellite.
    if (!satellite.empty()) o.satellite = satellite[0];
    if (pattern) o.content = synth::Content::Pattern;
    // expected(4) leaves the vector either empty or holding four values, so the window is replaced
    // only when one was given.
    if (hrvWindow.size() == 4) o.hrv = {hrvWindow[0], hrvWindow[1], hrvWindow[2], hrvWindow[3]};
    if (truncate.size() == 2)
        o.truncate =
            synth::Truncation{*synth::parseSegmentKey(truncate[0]), std::stoll(truncate[1])};
    o.prologue = !noPrologue;
    o.epilogue = !noEpilogue;
    o.chunkPause = std::chrono::milliseconds(slowMs);
    // Applies the drops in the order given; the first one rejected ends the run with its reason.
    for (const auto& d : drops)
        if (const auto why = synth::dropFile(o, d); !why.empty()) return fail(why, 2);
    // Checks the options as a whole once every field is set and before any file is written.
    if (const auto why = synth::optionsError(o); !why.empty()) return fail(why, 2);

    // The callback runs once for each file written.
    const auto r = synth::writeReceivedSlot(o, dir, [](const synth::SlotFile& f) {
        std::cout << f.name << ' ' << f.bytes
                  << std::endl;  // flushed: a watcher sees each file as it lands
    });
    if (!r) return fail(r.error(), 1);
    return 0;
}
