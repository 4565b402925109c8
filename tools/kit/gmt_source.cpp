/*
 * Runs the gmt program's coast module in a private temporary folder and turns its multisegment
 * text into lon/lat polylines. Each fetch builds its arguments from kCommon, turns a relative
 * program path into an absolute one first, and adds the package install hint to messages when gmt
 * cannot be run or fails. fetchCoastsAndBorders runs gmt twice in one scratch folder and appends
 * the borders after the shorelines.
 */
#include "tools/kit/gmt_source.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "common/child_process.h"
#include "tools/kit/text_lines.h"

namespace kit {

namespace {

// Longitudes -80..80 and latitudes to 81 cover everything seen from 0 degrees. Features under
// 50 km2 are dropped: on the 3 km grid they would be specks. The settings after the module's
// options pin what a user's gmt.conf could change.
const std::vector<std::string> kCommon = {
    "-R-80/80/-81/81",      "-Di", "-M", "--FORMAT_GEO_OUT=D", "--FORMAT_FLOAT_OUT=%.8g",
    "--IO_SEGMENT_MARKER=>"};

// gmt leaves a history file in its working directory whatever its settings say, so it works
// in a private folder, removed afterwards.
class ScratchDir {
  public:
    // mkdtemp fills in the XXXXXX in place. On any failure path_ stays empty, and the callers test
    // for that before running gmt.
    ScratchDir() {
        std::error_code ec;
        const auto tmp = std::filesystem::temp_directory_path(ec);
        if (ec) return;
        std::string pattern = (tmp / "tesmar-gmt-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    // Copies are forbidden so that only one object ever removes the folder.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The feature options come straight after "coast", before the shared region and format settings.
std::vector<std::string> coastArgs(std::initializer_list<std::string> feature) {
    std::vector<std::string> args{"coast"};
    args.insert(args.end(), feature);
    args.insert(args.end(), kCommon.begin(), kCommon.end());
    return args;
}

// Blank lines are skipped, so the message quotes the last line gmt actually wrote to stderr.
std::string lastLine(std::string_view text) {
    std::string last;
    text::forEachLine(text, [&](std::string_view line) {
        if (line.find_first_not_of(" \t") != std::string_view::npos) last = line;
    });
    return last;
}

std::string installHint() {
    return ". The coast lines come from the Debian packages " + std::string(kGmtPackages) +
           " (apt-get install " + std::string(kGmtPackages) + ").";
}

station::Result<std::vector<GeoLine>> runCoast(const std::filesystem::path& gmt,
                                               const std::vector<std::string>& args,
                                               std::string_view what, const ScratchDir& scratch) {
    using R = station::Result<std::vector<GeoLine>>;
    const auto run = station::runProgram(gmt, args, {.workDir = scratch.path()});
    if (!run) return R::failure(run.error() + installHint());
    if (run->exitCode != 0) {
        std::string why =
            "gmt failed on the " + std::string(what) +
            (run->exitCode < 0 ? " (ended by a signal)"
                               : " (exit code " + std::to_string(run->exitCode) + ")");
        if (const auto last = lastLine(run->err); !last.empty()) why += ": " + last;
        return R::failure(why + installHint());
    }
    auto lines = parseGmtSegments(run->out);
    if (!lines)
        return R::failure("gmt gave unreadable " + std::string(what) + ": " + lines.error());
    return lines;
}

station::Result<std::vector<GeoLine>> runShorelines(const std::filesystem::path& gmt,
                                                    const ScratchDir& scratch) {
    using R = station::Result<std::vector<GeoLine>>;
    // fetchShorelines passes a temporary ScratchDir, which lives until its full call ends, so the
    // folder still exists while gmt runs.
    if (scratch.path().empty()) return R::failure("Cannot make a scratch folder for gmt");
    auto coasts = runCoast(gmt, coastArgs({"-W", "-A50"}), "shorelines", scratch);
    // A failed run is passed on as it is. Only a run that succeeds with no polyline at all becomes
    // this failure.
    if (coasts && coasts->empty()) return R::failure("gmt gave no shoreline" + installHint());
    return coasts;
}

// A relative path names the program from here, not from the scratch folder.
std::filesystem::path absoluteProgram(const std::filesystem::path& gmt) {
    std::error_code ec;
    // A bare name such as "gmt" has no parent path and is kept for the PATH lookup. "bin/gmt" is
    // made absolute against the current directory, since gmt runs from the scratch folder.
    return gmt.has_parent_path() ? std::filesystem::absolute(gmt, ec) : gmt;
}

}  // namespace

station::Result<std::vector<GeoLine>> parseGmtSegments(std::string_view text) {
    using R = station::Result<std::vector<GeoLine>>;
    std::vector<GeoLine> out;
    GeoLine current;
    // `number` counts every line, including blank and comment lines, so the failure names the
    // line's place in gmt's text.
    int number = 0;
    std::string bad;
    text::forEachLine(text, [&](std::string_view line) {
        ++number;
        // After the first bad line the rest is skipped, so the message names only that line.
        if (!bad.empty()) return;
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') return;
        if (line[first] == '>') {
            // Each ">" closes the polyline so far. Repeated markers or a leading one add no empty
            // polyline.
            if (!current.empty()) out.push_back(std::move(current));
            current.clear();
            return;
        }
        std::string_view rest = line;
        const auto lon = text::number<double>(text::nextToken(rest));
        const auto lat = text::number<double>(text::nextToken(rest));
        // Latitudes beyond ±90 and longitudes beyond ±360 fail, as does any non-finite value.
        if (!lon || !lat || !std::isfinite(*lon) || !std::isfinite(*lat) || std::fabs(*lat) > 90 ||
            std::fabs(*lon) > 360) {
            bad = "line " + std::to_string(number) + " is not a point: \"" +
                  std::string(line.substr(0, 60)) + "\"";
            return;
        }
        // Longitudes above 180 are shifted down: 270 becomes −90. Values from −360 to −180 are
        // kept as they are.
        current.push_back({*lon > 180 ? *lon - 360 : *lon, *lat});
    });
    if (!bad.empty()) return R::failure(bad);
    // The last polyline usually has no ">" after it, so it is added here.
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

station::Result<std::vector<GeoLine>> fetchWorldShorelines(const std::filesystem::path& gmt) {
    using R = station::Result<std::vector<GeoLine>>;
    const ScratchDir scratch;
    if (scratch.path().empty()) return R::failure("Cannot make a scratch folder for gmt");
    auto args = coastArgs({"-W", "-A50"});
    // Only the region changes, to every longitude. The latitude limit of ±81 and the other
    // settings stay as in kCommon.
    for (auto& a : args)
        if (a.rfind("-R", 0) == 0) a = "-R-180/180/-81/81";
    return runCoast(absoluteProgram(gmt), args, "shorelines of the world", scratch);
}

station::Result<std::vector<GeoLine>> fetchShorelines(const std::filesystem::path& gmt) {
    return runShorelines(absoluteProgram(gmt), ScratchDir{});
}

station::Result<std::vector<GeoLine>> fetchCoastsAndBorders(const std::filesystem::path& gmt) {
    const ScratchDir scratch;
    const auto program = absoluteProgram(gmt);
    auto coasts = runShorelines(program, scratch);
    if (!coasts) return coasts;
    // runCoast is used directly rather than runShorelines, so an empty border list is accepted.
    auto borders = runCoast(program, coastArgs({"-N1"}), "borders", scratch);
    if (!borders) return borders;
    // The border polylines are moved to the end of the shoreline list, after all the shorelines.
    coasts->insert(coasts->end(), std::make_move_iterator(borders->begin()),
                   std::make_move_iterator(borders->end()));
    return coasts;
}

}  // namespace kit
