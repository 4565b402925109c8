// `tesmar decloud`: the de-cloud series over Native files, as the desktop's "De-cloud" runs
// it: the files in time order, one de-cloud step each on the work plane they share, every
// composed picture saved as prods/Debbq_<time>.jpg; JSON of the files, composed or skipped.

#include <ostream>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/picture_options.h"
#include "viewer/decloud_series_run.h"
#include "viewer/display/png_writer.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::oneOf;
using station::cli::wholeWithin;
using station::cli::within;

// Filled by the parser and kept alive by runs. The defaults of filters (2 9 7) and thresholds (60
// 250 -1) are the ones the help text quotes.
struct DecloudOptions {
    std::vector<std::string> files;
    std::string dir, out;
    PictureOptions picture;
    std::string recipe;
    std::vector<int> complex, gamma;
    std::vector<double> ranges;
    std::vector<int> filters{2, 9, 7};
    std::vector<double> thresholds{60, 250, -1};
    bool noFullFirst = false, png = false;
};

// The keys of the standard recipes, against which the oneOf check tests --recipe.
std::vector<std::string> recipeKeys() {
    std::vector<std::string> k;
    for (const auto& r : compose::standardRecipes()) k.emplace_back(r.key);
    return k;
}

// The Complex composite's settings the series composes with: a standard RGB's planes, the
// planes given, or the dialog's start values.
compose::ComplexSettings settingsOf(const DecloudOptions& o) {
    compose::ComplexSettings c;
    c.fixedRanges = true;
    if (!o.recipe.empty()) {
        const auto* r = compose::findRecipe(o.recipe);
        c.planes = r->planes;
        c.name = std::string(r->name);
    }
    // Six values only when --complex was given; decloud has already required --ranges and --gamma
    // with it. Plane k takes complex[2k] and [2k+1], ranges[2k] and [2k+1], and gamma[k]: plane 1
    // takes complex[2] and complex[3].
    if (o.complex.size() == 6)
        for (std::size_t k = 0; k < 3; ++k) {
            auto& p = c.planes[k];
            p.a = o.complex[2 * k];
            p.b = o.complex[2 * k + 1];
            p.top = o.ranges[2 * k];
            p.bottom = o.ranges[2 * k + 1];
            p.gamma = o.gamma[k];
        }
    return c;
}

int decloud(const DecloudOptions& o, CommandRun& run) {
    // Rules between options that the parser does not enforce: each breach exits 2 before anything
    // is read.
    if (!o.complex.empty() && (o.ranges.empty() || o.gamma.empty()))
        return usage(run.err, "decloud", "--complex needs --ranges and --gamma");
    if ((!o.ranges.empty() || !o.gamma.empty()) && o.complex.empty())
        return usage(run.err, "decloud", "--ranges and --gamma go with --complex");
    // A --dir that is not a directory is refused before the viewer is built or anything is
    // written.
    if (const auto why = stationRefusal(o.dir)) return fail(run.err, *why);
    // Collects the viewer's messages, which are printed as notes only after a successful run.
    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(o.dir));
    v.oncre();
    v.unattended = true;
    // The window's entries, as the desktop would hold them when "De-cloud" is pressed.
    o.picture.applyWindow(v);
    o.picture.applyRendering(v);
    // The complex settings come from --recipe, --complex, --ranges and --gamma; with none of them
    // given, they are the default-constructed settings with fixed ranges.
    v.complex = settingsOf(o);

    DecloudRunOptions options;
    // Filter channels and the P, T and D thresholds are passed in the order the help gives them.
    options.filters.channels = {o.filters[0], o.filters[1], o.filters[2]};
    options.filters.p = o.thresholds[0];
    options.filters.t = o.thresholds[1];
    options.filters.d = o.thresholds[2];
    options.filters.fullFirstImage = !o.noFullFirst;
    options.png = o.png;
    // The painter is readied on this thread before the series runs.
    if (run.preparePainting) run.preparePainting();
    options.painter = run.painter;
    std::vector<std::filesystem::path> files(o.files.begin(), o.files.end());
    const auto outcome = runDecloudSeries(v, files, options);

    Json list = Json::array();
    bool any = false;
    // Each file gets either its skip reason or its composed results, never both.
    for (const auto& f : outcome) {
        Json j{{"file", f.file.string()}};
        if (!f.skipped.empty()) {
            j["skipped"] = f.skipped;
        } else {
            any = true;
            j["bsc"] = f.bsc;
            j["picture"] = f.picture.string();
            j["clear_cells"] = f.clearCells;
            if (!f.note.empty()) j["note"] = f.note;
        }
        list.push_back(std::move(j));
    }
    // If no file was composed, the run is refused with exit 1, naming the first outcome's file and
    // reason.
    if (!any) {
        const std::string why = outcome.empty() ? "no file was given" : outcome.front().skipped;
        return fail(run.err, "no file of the series was composed (" + outcome.front().file.string() + ": " + why + ")");
    }
    if (!o.out.empty()) {
        // The marks are painted on a copy, so v.picture, whose size is reported below, is left
        // unmarked.
        auto last = v.picture;
        if (run.painter) run.painter(last, v.pictureMarks());
        // A failed PNG write refuses the run with exit 1 after the series has already saved its
        // pictures.
        if (const auto written = display::writePng(last, o.out); !written) return fail(run.err, written.error());
    }
    Json j{{"title", v.title},
           {"prodnr", v.prodnr},
           {"width", v.picture.width},
           {"height", v.picture.height},
           {"files", std::move(list)}};
    run.out << station::jsonLine(j) << '\n';
    // Notes go to err after the JSON line, so out holds only the result.
    host.tellNotes(run.err);
    return 0;
}

}  // namespace

void declareDecloudCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<DecloudOptions>();
    auto* c = app.add_subcommand(
        "decloud", "the de-cloud series of Native files into prods/Debbq_<time>.jpg, as JSON");
    c->add_option("files", o->files, "the Native files of the series (any order)")
        ->type_name("FILE.nat...")
        ->required();
    stationDirOption(*c, o->dir);
    // Declares the window, rendering and overlay options that applyWindow and applyRendering later
    // copy onto the viewer.
    o->picture.declare(*c, kWindow | kRendering | kOverlays);
    c->add_option("--out", o->out, "also write the last composed picture as PNG")->type_name("LAST.png");
    // The pointer is kept so --complex can exclude it.
    auto* recipe = c->add_option("--recipe", o->recipe, "compose with a standard RGB's planes")
                       ->type_name("KEY")
                       ->check(oneOf(recipeKeys(), "a standard RGB"));
    c->add_option("--complex", o->complex, "minuend and subtrahend of each colour (0: none)")
        ->type_name("A1 B1 A2 B2 A3 B3")
        ->expected(6)
        ->check(wholeWithin(-99, 99, "a channel"))
        ->excludes(recipe);
    c->add_option("--ranges", o->ranges, "Max_diff and Min_diff of each colour")
        ->type_name("MAX1 MIN1 MAX2 MIN2 MAX3 MIN3")
        ->expected(6)
        ->check(within(-1e6, 1e6, "a difference"));
    c->add_option("--gamma", o->gamma, "the gamma position of each colour, 1 to 5")
        ->type_name("G1 G2 G3")
        ->expected(3)
        ->check(wholeWithin(1, 5, "a gamma position"));
    c->add_option("--filters", o->filters, "the three filter channels (default 2 9 7)")
        ->type_name("C1 C2 C3")
        ->expected(3)
        ->check(wholeWithin(1, 11, "a VIS/IR channel"));
    c->add_option("--thresholds", o->thresholds,
                  "P (filter 1 below), T (filter 2 above), D (filter 3 minus filter 2 below); default 60 250 -1")
        ->type_name("P T D")
        ->expected(3)
        ->check(within(-1e6, 1e6, "a threshold"));
    c->add_flag("--no-full-first", o->noFullFirst, "compose the first file through the filters too");
    c->add_flag("--png", o->png, "also write prods/Debbq_<time>.png, lossless");
    c->footer(R"(The files are composed in the order of their scene times (equal times in the order given), each
through one de-cloud step: a cell takes the composite's colour only where filter 1's value is
below P, filter 2's above T and filter 3's minus filter 2's below D, so cloudy cells keep the
colour of their last clear file. With "full first image" (the default) the first composed file
is drawn whole. A file that cannot be read, has no usable time or another window is skipped and
listed with the reason. clear_cells counts the cells a file coloured.)");
    // Once decloud is chosen, its callback stores the action that runCli calls after parsing.
    runs<DecloudOptions>(*c, run, o, decloud);
}

}  // namespace tesmar::cli
