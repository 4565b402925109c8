// natsynth: writes a synthetic Native file.

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "tools/synth/native_writer.h"

// The scene starts from SyntheticScene's defaults: a standard file, all twelve channels, the whole
// 3712 by 3712 rectangle and pattern content. Each option below overwrites only its own fields.
int main(int argc, char** argv) {
    using station::cli::oneOf;
    using station::cli::slotTime;
    using station::cli::wholeWithin;
    using station::cli::within;
    synth::SyntheticScene s;
    std::string out, mark;
    bool earth = false, uniform = false;
    std::vector<int> rect, hrvWindow;
    CLI::App app{"natsynth: writes a synthetic Native file", "natsynth"};
    app.add_option("OUT.nat", out, "the file to write")->required();
    app.add_flag("--earth", earth, "a plausible Earth disk (default: a position-coded pattern)");
    app.add_option("--mark", mark, "an assembled file with that mark (default: a standard file)")
        ->type_name("i|s")
        ->check(oneOf({"i", "s"}, "a mark"));
    app.add_option("--channels", s.channels, "12 characters, \"-\" for an absent channel")
        ->type_name("STRING")
        ->capture_default_str()
        ->check(CLI::Validator(
            [](std::string& text) {
                // A CLI11 validator returns an empty string to accept the value and any other text
                // as the error to show.
                return text.size() == 12 ? std::string{} : "'" + text + "' is not 12 characters";
            },
            "12 characters"));
    // The four values are read into a vector and copied into the scene only when all four came, in
    // the order S N E W.
    app.add_option("--rect", rect,
                   "stored lines S..N and columns E..W, 1-based (default 1 3712 1 3712)")
        ->type_name("S N E W")
        ->expected(4)
        ->check(wholeWithin(1, 3712, "a grid line or column"));
    app.add_option("--hrv-columns", s.hrvColumns, "stated HRV columns of a standard file")
        ->type_name("N")
        ->capture_default_str()
        ->check(wholeWithin(1, 11136, "a number of HRV columns"));
    app.add_option("--hrv-window", hrvWindow,
                   "lower HRV window north line, east and west columns, upper east column")
        ->type_name("N E W U")
        ->expected(4)
        ->check(wholeWithin(1, 11136, "an HRV line or column"));
    app.add_option("--lon", s.subSatLon, "sub-satellite longitude")
        ->type_name("DEG")
        ->capture_default_str()
        ->check(within(-180, 180, "a longitude"));
    app.add_option("--time", s.time, "scene time yyyymmddhhmm")
        ->type_name("yyyymmddhhmm")
        ->capture_default_str()
        ->check(slotTime());
    app.add_option("--seed", s.seed, "varies the clouds of --earth")
        ->type_name("N")
        ->capture_default_str();
    std::vector<std::vector<double>> plants;
    app.add_option("--plant", plants,
                   "a disc of one brightness temperature over the content (repeatable; later discs "
                   "cover earlier ones)")
        ->type_name("CH LON LAT RADIUS_KM KELVIN")
        ->expected(5);
    app.add_flag("--uniform", uniform,
                 "every pixel of infrared channels 4 to 11 at 290 K, the others at count 0 "
                 "(a plain ground for plants)");
    // A value from parse is the exit status to end with. With none, the options were read and main
    // goes on.
    if (const auto code =
            station::cli::parse(app, {argv + 1, argv + argc}, "natsynth", std::cout, std::cerr))
        return *code;
    if (earth && uniform) {
        std::cerr << "natsynth: --earth and --uniform exclude each other\n";
        return 2;
    }
    if (earth) s.content = synth::Content::Earth;
    // 290 K is the temperature the --uniform help text promises.
    if (uniform) synth::uniformInfrared(s, 290.0);
    for (const auto& p : plants) {
        // The cast test rejects fractional channels: 9.5 casts to 9, which is not equal to 9.5.
        const bool known = p[0] >= 4 && p[0] <= 11 && p[0] == static_cast<int>(p[0]);
        // The negated forms !(x > 0 && x < limit) also reject NaN, since every comparison with NaN
        // is false.
        if (!known || std::fabs(p[1]) > 180 || std::fabs(p[2]) > 90 || !(p[3] > 0 && p[3] < 20000) ||
            !(p[4] > 0 && p[4] < 1000)) {
            std::cerr << "natsynth: --plant takes an infrared channel 4 to 11, a longitude, a latitude, a "
                         "radius in km and a temperature in K\n";
            return 2;
        }
        // Plants keep their command-line order, so a later --plant covers an earlier one where
        // they overlap.
        s.plants.push_back({static_cast<int>(p[0]), p[1], p[2], p[3], p[4]});
    }
    // Only the first character is kept. The check on --mark already allows only "i" or "s".
    if (!mark.empty()) s.mark = mark[0];
    if (rect.size() == 4) {
        s.south = rect[0];
        s.north = rect[1];
        s.east = rect[2];
        s.west = rect[3];
    }
    // The values N E W U fill HrvWindows' fields in declaration order: lowerNorth, lowerEast,
    // lowerWest, upperEast.
    if (hrvWindow.size() == 4) s.hrv = {hrvWindow[0], hrvWindow[1], hrvWindow[2], hrvWindow[3]};
    const auto r = synth::writeNative(s, out);
    if (!r) {
        std::cerr << "natsynth: " << r.error() << '\n';
        // Exit status 1 marks a failed write; bad arguments exit with 2.
        return 1;
    }
    // *r is the byte count that writeNative returns.
    std::cout << out << ": " << *r << " bytes\n";
    return 0;
}
