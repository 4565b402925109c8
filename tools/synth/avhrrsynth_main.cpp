// avhrrsynth: writes the files of one AVHRR pass, HRPT or EPS.

#include <iostream>
#include <string>

#include "common/command_line.h"
#include "common/json_output.h"
#include "tools/synth/avhrr_writer.h"
#include "viewer/missions/equator_crossing.h"

namespace {

// Also serves as the help text shown by the parser.
constexpr const char* kDescription =
    R"(avhrrsynth: writes the files of one AVHRR pass into DIR (made when missing) and prints
{"kind", "files"} as one JSON line: HRPT line files avhrr_yyyymmdd_hhmmss_noaa19.hrp of N lines
of 22180 bytes, or EPS products of exactly 28797877 bytes (1080 records each, written sparse).
Six lines a second; each file starts where the one before ends.)";

// Reports on stderr and returns the exit code: 2 for a bad request, 1 for a write failure.
int fail(const std::string& why, int code) {
    std::cerr << "avhrrsynth: " << why << '\n';
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    using station::cli::wholeWithin;
    synth::AvhrrPassRequest r;
    std::string dir, ect;
    bool hrpt = false, eps = false, pattern = false, earth = false;
    CLI::App app{kDescription, "avhrrsynth"};
    app.add_option("DIR", dir, "the folder to write into")->required();
    auto* hrptFlag = app.add_flag("--hrpt", hrpt, "HRPT line files");
    // Giving both flags is rejected by the parser; giving neither is caught after parsing.
    app.add_flag("--eps", eps, "EPS level 1b products")->excludes(hrptFlag);
    app.add_option("--start", r.start, "the time of the first line")->type_name("yyyymmddhhmmss")->required();
    // These limits match the writer's own checks, so the parser reports them first.
    app.add_option("--files", r.files, "files of the pass (1)")->check(wholeWithin(1, 50, "a number of files"));
    app.add_option("--lines", r.lines, "lines of each HRPT file (1000)")->check(wholeWithin(1, 100000, "a number of lines"));
    auto* patternFlag = app.add_flag("--pattern", pattern, "values coded by record, channel and sample (the default)");
    app.add_flag("--earth", earth, "the synthetic Earth under the predicted track")->excludes(patternFlag);
    app.add_option("--ect", ect, "the equator crossing the track is predicted from (2007 12 08 18:15:00)")
        ->type_name("yyyymmddhhmmss");
    // When parsing yields a code (help or an error), that code is the exit status.
    if (const auto code = station::cli::parse(app, {argv + 1, argv + argc}, "avhrrsynth", std::cout, std::cerr))
        return *code;
    if (hrpt == eps) return fail("say --hrpt or --eps", 2);
    r.eps = eps;
    // --pattern only excludes --earth; Pattern is the request's default content.
    if (earth) r.content = synth::AvhrrContent::Earth;
    if (!ect.empty()) {
        // Missing fields become empty strings, so substr never throws on a short string; the
        // length is checked afterwards.
        const auto field = [&](std::size_t at, std::size_t n) { return ect.size() >= at + n ? ect.substr(at, n) : ""; };
        const auto t = tesmar::missions::parseEquatorCrossing(
            {field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2), field(12, 2)});
        if (ect.size() != 14 || !t) return fail("--ect " + ect + " is not a time yyyymmddhhmmss", 2);
        r.equatorCrossing = *t;
    }
    // Checks the start time and file count before anything is written, so a bad request exits with
    // 2.
    if (const auto names = synth::avhrrFileNames(r); !names) return fail(names.error(), 2);
    const auto written = synth::writeAvhrrPass(dir, r);
    if (!written) return fail(written.error(), 1);
    station::Json files = station::Json::array();
    for (const auto& p : *written) files.push_back(p.string());
    // Prints the kind and the written paths as one JSON line.
    std::cout << station::jsonLine({{"kind", eps ? "eps" : "hrpt"}, {"files", files}}) << '\n';
    return 0;
}
