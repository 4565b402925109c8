/*
 * Builds a temporal statistic over a series of Native files and saves it as a PNG, with a one-line
 * JSON summary. The arguments are parsed by hand: positional file names are separated from flags,
 * and the first file's picture is made as `show` makes it. The viewer calls run in order: oncre,
 * then the picture options, then opening the first file, then nomcan, then the stretch, inversion
 * and coast settings, then that first picture. temporalStatistic then combines the files against
 * that picture.
 */
#include "viewer/cli_stats.h"

#include <ostream>

#include "common/clock.h"
#include "common/json_writer.h"
#include "viewer/display/png_writer.h"
#include "viewer/stats_commands.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace fs = std::filesystem;

namespace {

// The picture of the first file, made as `tesmar show` makes it: it fixes the kind of the
// series and is the picture rise and heating compare with.
bool firstPicture(Viewer& v, const std::string& picture) {
    // The kinds are checked in turn, and anything else, which can only be "single" after
    // statsCommand's check, falls through to geogracr.
    if (picture == "composite") return v.composite();
    if (picture == "difference") return v.two_channel_tt();
    if (picture == "complex") {
        for (std::size_t p = 0; p < 3; ++p) {
            const auto& box = p == 0 ? v.controls.red : p == 1 ? v.controls.green : v.controls.blue;
            // Each complex plane takes its channel from the red, green or blue box, in that order;
            // a box that does not read as a number gives 0.
            v.complex.planes[p] = {number<int>(box).value_or(0), 0};
        }
        return v.compose();
    }
    return v.geogracr();
}

}  // namespace

int statsCommand(const Args& args, std::ostream& out, std::ostream& err,
                 const display::MarkPainter& painter) {
    // Each flag's count of values lets positional() skip them, so after "--rgb 1 2 3" the three
    // numbers are not taken for file names.
    const std::vector<std::pair<std::string, int>> flags = {
        {"--dir", 1}, {"--kind", 1},   {"--picture", 1}, {"--channel", 1},
        {"--rgb", 3}, {"--centre", 2}, {"--scope", 1},   {"--out", 1}};
    std::vector<fs::path> natives;
    for (std::size_t i = 0;; ++i) {
        const auto a = args.positional(i, flags);
        if (!a) break;
        // These flags take no value and are read later through has(); any other "--" word is
        // refused as unknown.
        if (*a == "--coast" || *a == "--no-stretch" || *a == "--inverted" ||
            *a == "--not-inverted" || *a == "--minimum")
            continue;
        if (a->starts_with("--")) return usageError(err, "unknown option " + *a);
        natives.emplace_back(*a);
    }
    const auto kindFlag = args.flag("--kind", 1);
    const auto target = args.flag("--out", 1);
    if (!kindFlag || !target || natives.empty())
        return usageError(
            err, "stats needs --kind STATISTIC --out PICTURE.png and at least one Native file");
    const auto statistic = compose::statisticNamed((*kindFlag)[0]);
    if (!statistic) return usageError(err, "unknown --kind " + (*kindFlag)[0]);
    const auto pictureFlag = args.flag("--picture", 1);
    const std::string picture = pictureFlag ? (*pictureFlag)[0] : "single";
    if (picture != "single" && picture != "composite" && picture != "difference" &&
        picture != "complex")
        return usageError(err, "unknown --picture " + picture);
    const auto options = pictureOptions(args);
    if (!options) return usageError(err, options.error());

    station::ConsoleHost host;
    // The evolution's question: the maximum of the counts (infrared) unless --minimum.
    host.answerAsk = !args.has("--minimum");
    const station::SystemClock clock;
    const auto dir = args.flag("--dir", 1);
    Viewer v(host, clock, dir ? fs::path((*dir)[0]) : fs::current_path());
    v.oncre();
    v.unattended = true;
    options->applyTo(v.controls);
    if (!v.abrefiche_secre(natives.front()))
        return fail(err, "the first file cannot be read: " + natives.front().string());
    v.nomcan();
    // These settings are applied after nomcan and before the first picture, so that picture is
    // made with them.
    v.controls.automaticStretch = !args.has("--no-stretch");
    if (args.has("--inverted")) v.controls.inverted = true;
    // Read after --inverted, --not-inverted wins when both are given.
    if (args.has("--not-inverted")) v.controls.inverted = false;
    v.controls.coastLines = args.has("--coast");
    if (!firstPicture(v, picture))
        return fail(err, "no picture could be made of " + natives.front().string());

    const auto run = temporalStatistic(v, *statistic, natives, "tesmar stats");
    if (!run.made) return fail(err, "no statistic was made");
    // The painter is optional; it marks the statistic's picture before it is written.
    if (painter) painter(v.picture, v.marks);
    const auto written = display::writePng(v.picture, (*target)[0]);
    if (!written) return fail(err, written.error());
    station::JsonObject o;
    o.add("out", (*target)[0]).add("width", v.picture.width).add("height", v.picture.height);
    o.add("title", v.title)
        .add("combined", run.combined)
        .add("skipped", static_cast<int>(run.skipped.size()));
    // "netcdf" appears only when a NetCDF path was produced.
    if (!run.netcdf.empty()) o.add("netcdf", run.netcdf.string());
    out << o.str() << '\n';
    // A NetCDF error gives exit code 1 even though the PNG and JSON line were already written.
    return run.netcdfError.empty() ? 0 : 1;
}

}  // namespace tesmar::cli
