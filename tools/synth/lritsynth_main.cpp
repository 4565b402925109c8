// lritsynth: writes the decompressed segments of one image of another geostationary family.

#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/json_output.h"
#include "tools/synth/lrit_writer.h"

namespace {

constexpr const char* kDescription =
    R"(lritsynth: writes the segment files of one image of a geostationary family into DIR (made
when missing), named as the broadcast names them, and prints {"family", "files"} as one JSON
line. Existing files of the same names are replaced.)";

// Prints the reason on stderr and returns the exit code. main uses 2 for a request that does not
// fit its family and 1 when writing fails.
int fail(const std::string& why, int code) {
    std::cerr << "lritsynth: " << why << '\n';
    return code;
}

// "K:BYTES" -> segment and length.
std::optional<std::pair<int, std::uint64_t>> parseCut(std::string_view text) {
    // The first colon splits the text, so '3:100:5' fails because '100:5' is not a whole number;
    // '7:4096' gives segment 7 and 4096 bytes.
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    int k = 0;
    std::uint64_t bytes = 0;
    // A part counts only when it is non-empty, parses without error and is used to its last
    // character, so '12x' and '' fail. A minus sign passes for K but not for the unsigned length;
    // a negative K is caught by the range checks after parsing.
    const auto whole = [](std::string_view s, auto& v) {
        const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return !s.empty() && ec == std::errc{} && p == s.data() + s.size();
    };
    if (!whole(text.substr(0, colon), k) || !whole(text.substr(colon + 1), bytes))
        return std::nullopt;
    return std::pair{k, bytes};
}

}  // namespace

// Options that map one to one fill the request r directly. --band, --earth, --drop and --truncate
// go through local variables and are folded into r after parsing.
int main(int argc, char** argv) {
    using station::cli::oneOf;
    using station::cli::slotTime;
    synth::LritImageRequest r;
    std::string dir, band;
    bool pattern = false, earth = false;
    std::vector<int> drops;
    std::vector<std::string> cuts;
    CLI::App app{kDescription, "lritsynth"};
    app.add_option("DIR", dir, "the folder to write into")->required();
    app.add_option("--family", r.family, "the family of the image")
        ->type_name("F")
        ->required()
        ->check(oneOf(synth::lritFamilyKeys(), "a family"));
    app.add_option("--slot", r.slot, "the slot time")
        ->type_name("yyyymmddhhmm")
        ->required()
        ->check(slotTime());
    auto* channel =
        app.add_option("--channel", r.channel,
                       "the channel field: 00_7, 10_8 ... (MSG LRIT: IR_108, VIS006 ...)")
            ->type_name("C");
    // --band and --channel exclude each other because both end up in r.channel.
    app.add_option("--band", band, "the Himawari band: B13, VIS, IR1 ...")
        ->type_name("B")
        ->excludes(channel);
    // --pattern only excludes --earth; Pattern is already the request's default content.
    auto* patternFlag = app.add_flag("--pattern", pattern, "position-coded samples (the default)");
    app.add_flag("--earth", earth, "land and sea on the family's disk")->excludes(patternFlag);
    app.add_flag("--compressed", r.compressed, "names ending -C_ (the data stays uncompressed)");
    app.add_flag("--bz2", r.bz2, "Himawari: each segment as NAME.bz2");
    app.add_option("--drop", drops, "segments not written")->type_name("K")->expected(1, 100);
    // The validator checks only the K:BYTES form; the ranges of K and BYTES are checked after
    // parsing.
    app.add_option("--truncate", cuts, "cut the file of segment K to BYTES (repeatable)")
        ->type_name("K:BYTES")
        ->check(CLI::Validator(
            [](std::string& text) {
                return parseCut(text) ? std::string{} : "'" + text + "' is not K:BYTES";
            },
            "K:BYTES"));
    // A value here ends the run with that code, for help as well as for errors.
    if (const auto code =
            station::cli::parse(app, {argv + 1, argv + argc}, "lritsynth", std::cout, std::cerr))
        return *code;
    if (!band.empty()) r.channel = band;
    if (earth) r.content = synth::LritContent::Earth;
    r.drop.insert(drops.begin(), drops.end());
    // Every cut has passed the validator, so parseCut succeeds here; a repeated K keeps its last
    // length.
    for (const auto& c : cuts) r.truncate[parseCut(c)->first] = parseCut(c)->second;

    // A request that does not fit its family is a bad command line, found before writing.
    const auto family = synth::lritFamilyOfKey(r.family);
    // lritSegmentName runs the whole plan check on segment 1: family, slot, channel, and the bz2
    // and compression flags. Once it passes, the family dereferenced below is known to exist.
    if (const auto name = synth::lritSegmentName(r, 1); !name) return fail(name.error(), 2);
    // These checks repeat the ones in writeLritImage, so that a bad segment number exits with 2,
    // as a command-line error, rather than 1.
    for (const int k : drops)
        if (k < 1 || k > family->segments)
            return fail("--drop " + std::to_string(k) + ": segments are 1 to " +
                            std::to_string(family->segments),
                        2);
    for (const auto& [k, bytes] : r.truncate)
        if (k < 1 || k > family->segments)
            return fail("--truncate " + std::to_string(k) + ": segments are 1 to " +
                            std::to_string(family->segments),
                        2);

    // Segments are written in parallel. On a failure the exit code is 1 and no JSON is printed,
    // though other segments may already be on disk.
    const auto written = synth::writeLritImage(dir, r);
    if (!written) return fail(written.error(), 1);
    station::Json files = station::Json::array();
    for (const auto& p : *written) files.push_back(p.string());
    // The paths are in segment order, dropped segments are absent, and each name ends in .bz2 when
    // asked.
    std::cout << station::jsonLine({{"family", r.family}, {"files", files}}) << '\n';
    return 0;
}
