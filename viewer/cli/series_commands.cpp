// `tesmar sequence` and `tesmar stats`: pictures of a series of Native files, one per file or
// one statistic of them all.

#include <ostream>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/picture_options.h"
#include "viewer/display/png_writer.h"
#include "viewer/sequence_commands.h"
#include "viewer/stats_commands.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace fs = std::filesystem;

namespace {

using station::cli::oneOf;

// The options of `tesmar sequence`. natives keeps the positional files in the order they were
// given, and picture holds the channel and window groups declared below.
struct SequenceOptions {
    std::string dir;
    std::string type;
    std::string out;
    bool bmp = false, clean = false;
    std::vector<std::string> natives;
    PictureOptions picture;
};

// Builds an unattended viewer with the colours that the type needs, hands every file to go_loop,
// and then reports deletions and written or skipped pictures. It succeeds if at least one picture
// was made.
int sequence(const SequenceOptions& o, CommandRun& run) {
    // --type accepts only the keys listed by sequenceTypes(), so the result is dereferenced below
    // without a check.
    const auto type = products::sequenceTypeOfKey(o.type);
    CommandHost host;
    host.answerAsk = o.clean;  // --clean is the answer to "delete the old pictures?"
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(o.dir));
    v.oncre();
    v.unattended = true;
    o.picture.applyWindow(v);
    if (*type == products::SequenceType::HighResolution && o.picture.hasRgb())
        v.hrvColour = {o.picture.rgbTexts()};
    // Each complex plane takes the number of its --rgb text through atoi, so a text that is not a
    // number gives plane 0.
    if (*type == products::SequenceType::Complex && o.picture.hasRgb())
        for (std::size_t p = 0; p < 3; ++p)
            v.complex.planes[p] = {std::atoi(o.picture.rgb[p].c_str()), 0};

    products::SequenceSettings settings;
    settings.destination = o.out;
    settings.type = *type;
    settings.bitmap = o.bmp;
    settings.clean = o.clean;
    const std::vector<fs::path> natives(o.natives.begin(), o.natives.end());
    const auto made = go_loop(v, settings, natives, run.painter);
    // A refusal from go_loop wins over every other outcome and prints nothing on run.out.
    if (!made.refusal.empty()) return fail(run.err, made.refusal);
    // As the de-cloud series: nothing made is a refusal naming the first file and why; a
    // series with gaps is still made, each file left out told on stderr.
    if (made.pictures.empty()) return fail(run.err, "no file was given");
    // Only when every file failed does the command fail, and it names the first file and its
    // reason. Partial series fall through and exit 0.
    if (made.made() == 0) {
        const auto& first = made.pictures.front();
        return fail(run.err, "no file of the series was made into a picture (" +
                                 first.native.string() + ": " + first.why + ")");
    }
    // Deleted files are listed before the pictures, so the old pictures removed by --clean come
    // first in the output.
    for (const auto& f : made.cleaned) run.out << "deleted: " << f.string() << '\n';
    for (const auto& p : made.pictures) {
        // An empty file path marks a file that was left out. It goes to stderr and does not change
        // the exit code.
        if (p.file.empty()) {
            run.err << "tesmar: skipped " << p.native.string() << ": " << p.why << '\n';
            continue;
        }
        run.out << "written: " << p.file.string();
        if (!p.note.empty()) run.out << "  (" << p.note << ")";
        run.out << '\n';
    }
    // Notes gathered by the host during the run are told last, after all the results.
    host.tellNotes(run.err);
    return 0;
}

// The options of `tesmar stats`. picture defaults to "single", which is shown in the help through
// capture_default_str.
struct StatsOptions {
    std::string dir;
    std::string kind;
    std::string picture = "single";
    std::string out;
    bool minimum = false;
    std::vector<std::string> natives;
    PictureOptions options;
};

// The picture of the first file, made as `tesmar show` makes it: it fixes the kind of the
// series and is the picture rise and heating compare with.
bool firstPicture(Viewer& v, const std::string& picture) {
    // Any kind not named here, which is only "single" given the --picture check, falls through to
    // geogracr.
    if (picture == "composite") return v.composite();
    if (picture == "difference") return v.two_channel_tt();
    if (picture == "complex") {
        // The complex planes are read from the viewer's red, green and blue channel boxes, so the
        // channel options applied earlier decide them.
        for (std::size_t p = 0; p < 3; ++p) {
            const auto& box = p == 0 ? v.controls.red : p == 1 ? v.controls.green : v.controls.blue;
            v.complex.planes[p] = {std::atoi(box.c_str()), 0};
        }
        return v.compose();
    }
    return v.geogracr();
}

// Draws the first file as the chosen picture, folds every file into the statistic, writes the PNG
// and prints one JSON line. When a temperature file was asked for but failed, it fails after
// writing the PNG.
int stats(const StatsOptions& o, CommandRun& run) {
    // --kind is restricted to statisticWords(), so the statistic is dereferenced below without a
    // check.
    const auto statistic = compose::statisticNamed(o.kind);
    const std::vector<fs::path> natives(o.natives.begin(), o.natives.end());
    // The station is checked before any viewer is built, so a bad --dir reads nothing.
    if (const auto why = stationRefusal(o.dir)) return fail(run.err, *why);
    CommandHost host;
    // The evolution's question: the maximum of the counts (infrared) unless --minimum.
    host.answerAsk = !o.minimum;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(o.dir));
    v.oncre();
    v.unattended = true;
    o.options.applyWindow(v);
    // natives.front() relies on FILE.nat being required. The first file is opened before the
    // channel names and rendering are applied, because those act on the opened file.
    if (!v.abrefiche_secre(natives.front()))
        return host.refuse(run.err, "the first file cannot be read: " + natives.front().string());
    v.nomcan();
    o.options.applyRendering(v);
    if (!firstPicture(v, o.picture))
        return host.refuse(run.err, "no picture could be made of " + natives.front().string());

    // The whole list, the first file included, is passed on. The first file's picture drawn above
    // is what rise and heating compare with.
    const auto made = temporalStatistic(v, *statistic, natives, "tesmar stats");
    if (!made.made) return host.refuse(run.err, "no statistic was made");
    // Marks are painted onto the picture before it is written, so they appear in the PNG.
    if (run.painter) run.painter(v.picture, v.pictureMarks());
    const auto written = display::writePng(v.picture, o.out);
    if (!written) return fail(run.err, written.error());
    // The picture is written; its temperature file is part of what was asked.
    if (!made.netcdfError.empty())
        return fail(run.err, o.out + " written, but not its temperature file: " + made.netcdfError);
    station::Json j;
    j["out"] = o.out;
    j["width"] = v.picture.width;
    j["height"] = v.picture.height;
    j["title"] = v.title;
    j["combined"] = made.combined;
    // skipped counts the files left out of the statistic; combined comes from temporalStatistic as
    // it stands.
    j["skipped"] = static_cast<int>(made.skipped.size());
    if (!made.netcdf.empty()) j["netcdf"] = made.netcdf.string();
    run.out << station::jsonLine(j) << '\n';
    host.tellNotes(run.err);
    return 0;
}

// Collects the keys in the order of kSequenceTypes; they are the only values the --type check
// accepts.
std::vector<std::string> sequenceTypes() {
    std::vector<std::string> keys;
    for (const auto t : products::kSequenceTypes) keys.emplace_back(products::sequenceTypeKey(t));
    return keys;
}

// Collects the words of kStatistics in order; they are the only values --kind accepts.
std::vector<std::string> statisticWords() {
    std::vector<std::string> words;
    for (const auto s : compose::kStatistics) words.emplace_back(compose::statisticWord(s));
    return words;
}

}  // namespace

// Each block gives its subcommand its own shared options object and passes it to runs with the
// command function.
void declareSeriesCommands(CLI::App& app, CommandRun& run) {
    {
        auto o = std::make_shared<SequenceOptions>();
        auto* c = app.add_subcommand(
            "sequence", "one stamped picture per Native file, named by its scene time");
        stationDirOption(*c, o->dir);
        c->add_option("--type", o->type, "single, difference, composite, hrv, flow or complex")
            ->type_name("TYPE")
            ->required()
            ->check(oneOf(sequenceTypes(), "a sequence type"));
        c->add_option("--out", o->out, "the folder of the pictures")
            ->type_name("FOLDER")
            ->required();
        c->add_flag("--bmp", o->bmp, "BMP pictures instead of JPEG (quality 80)");
        c->add_flag("--clean", o->clean,
                    "first delete the pictures an earlier sequence left in the folder");
        c->add_option("FILE.nat", o->natives, "the Native files")->required();
        // Only the channel and window groups are declared, so sequence has no rendering or overlay
        // options.
        o->picture.declare(*c, kChannels | kWindow);
        c->footer(
            R"(The pictures are made oldest first, stamped and named FOLDER/yyyymmddhhmm.jpg (--bmp: .bmp):
single (channel K), difference (R minus G of --rgb), composite (--rgb), hrv (HRV coloured with
the channels of --rgb), flow (the airmass recipe), complex (the fixed complex composite,
minuends from --rgb). --clean deletes nothing but the pictures of an earlier sequence. A file
that cannot be made is skipped and told on stderr; when no file can be made, nothing is written
and the folder is not made.)");
        runs(*c, run, o, &sequence);
    }
    {
        auto o = std::make_shared<StatsOptions>();
        auto* c = app.add_subcommand(
            "stats", "a statistic of the pictures of several Native files, cell by cell");
        stationDirOption(*c, o->dir);
        c->add_option("--kind", o->kind, "the statistic (below)")
            ->type_name("STATISTIC")
            ->required()
            ->check(oneOf(statisticWords(), "a statistic"));
        c->add_option("--picture", o->picture, "single, composite, difference or complex")
            ->type_name("KIND")
            ->capture_default_str()
            ->check(oneOf({"single", "composite", "difference", "complex"}, "a kind of picture"));
        c->add_flag("--minimum", o->minimum,
                    "evolution: the seasonal minima instead of the maxima");
        c->add_option("--out", o->out, "the PNG picture to write")
            ->type_name("PICTURE.png")
            ->required();
        c->add_option("FILE.nat", o->natives, "the Native files")->required();
        // Unlike sequence, stats also declares the rendering and overlay groups; rendering is
        // applied after the first file is opened.
        o->options.declare(*c, kChannels | kWindow | kRendering | kOverlays);
        c->footer(
            R"(The files are taken in the order of their scene times. STATISTIC is average, deviation
(standard deviation, spread over 0..255), maximum, minimum, range (maximum - minimum), rise
(maximum - the picture of the first FILE), heating (the rise in quarter kelvins of the single
infrared channel K over the picture of the first FILE) or evolution (the seasonal maxima of
channel K: January to March blue, April to June green, July to September red). average and
maximum also write the brightness temperatures of a single infrared channel over the region
8.23 W to 1.91 W, 37.28 N to 43.25 N into the station's ncs/TIME_average.nc or
ncs/TIME_maximum.nc (TIME: the latest scene time). A file whose picture cannot be made is
reported and left out.)");
        runs(*c, run, o, &stats);
    }
}

}  // namespace tesmar::cli
