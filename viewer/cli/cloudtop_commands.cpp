// `tesmar cloudtops`: the three cold cloud tops of each Native file, their indices appended to
// the station's results file, and the comparison chart of all of them, as JSON.

#include <ostream>

#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/analysis/cloud_run.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/picture_options.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::wholeWithin;

// Filled by the parser and shared through a shared_ptr with the callback and the action. limits is
// either empty or four values, and axes defaults to 2 4 4.
struct CloudTopOptions {
    std::string dir;
    std::vector<int> limits;
    bool shortSpan = false;
    std::vector<int> axes{2, 4, 4};
    std::vector<std::string> files;
    PictureOptions picture;
    bool windowGiven = false;  // any of --centre, --scope, --size
};

// The limits of each file: those given, the data window of the picture options, or all the
// file stores.
analysis::LimitsOf limitsOf(const CloudTopOptions& o) {
    // Four values only when --limits was given (expected(4)); the same rectangle is then used for
    // every file.
    if (o.limits.size() == 4) {
        const analysis::CloudLimits fixed{o.limits[0], o.limits[1], o.limits[2], o.limits[3]};
        return [fixed](const NativeScene&) { return fixed; };
    }
    // With neither --limits nor a window option, each file is searched over its own stored area.
    if (!o.windowGiven) return [](const NativeScene& s) { return analysis::storedArea(s); };
    WindowRequest request;  // its centre is the viewer's own start-up centre
    if (o.picture.hasCentre()) {
        request.fi = std::stod(o.picture.centre[0]);
        request.la = std::stod(o.picture.centre[1]);
    }
    // The scope becomes the slider position counted from the other end: for example, scope 2 gives
    // slider 4.
    request.scopeSlider = 6 - o.picture.scope;
    if (o.picture.size.size() == 2) {
        request.gsize = o.picture.size[0];
        request.gsizev = o.picture.size[1];
    }
    // The window is read on channel 9, the channel whose coldest pixels the footer describes.
    request.ncha = 9;
    // For each scene, the window is read through leedatos with navigation from that scene, then
    // turned into grid limits for it.
    return [request](const NativeScene& s) {
        return analysis::limitsOfWindow(leedatos(s, nav::Context{s.p95}, request), s);
    };
}

// The file's keys are repeated inside each top, so every top object stands alone.
Json topJson(const analysis::CloudTop& t, const analysis::CloudKeys& keys) {
    const auto& x = t.indices;
    return Json{{"rank", t.rank},
                {"line", t.grid.line},
                {"column", t.grid.column},
                {"ttop", x.ttop},
                {"start_value", t.startValue},
                {"entropy", x.entropy},
                {"roughness", x.roughness},
                {"f79", x.f79},
                {"f20", x.f20},
                {"sign_corr", x.signCorr},
                {"n50", x.n50},
                {"n20", x.n20},
                {"n5", x.n5},
                {"n25", x.n25},
                {"n45", x.n45},
                {"curv", x.curv},
                {"keys", Json{{"k1", keys.k1}, {"k2", keys.k2}, {"q", keys.q}}},
                {"indices", t.filed},
                {"text", t.text}};
}

int cloudtops(const CloudTopOptions& o, CommandRun& run) {
    // --limits must run south to north in lines and east to west in columns: `--limits 500 400 0
    // 10` is refused with exit 2 before any file is read.
    if (o.limits.size() == 4 && (o.limits[0] > o.limits[1] || o.limits[2] > o.limits[3]))
        return usage(run.err, "cloudtops",
                     "--limits: the south line lies north of the north line, or the east column "
                     "west of the west one");
    const std::vector<std::filesystem::path> files(o.files.begin(), o.files.end());
    analysis::CloudTable table;
    // runCloudTops fills the table across all files for the chart. Its error refuses the whole run
    // with exit 1.
    const auto outcomes =
        analysis::runCloudTops(stationOf(o.dir), files, limitsOf(o), o.shortSpan, table);
    if (!outcomes) return fail(run.err, outcomes.error());

    Json j;
    j["files"] = Json::array();
    // This points into *outcomes and is used only while outcomes lives.
    const analysis::CloudOutcome* firstSkipped = nullptr;
    bool anyAnalysed = false;
    // Skipped files stay in the list, in input order, with the reason why.
    for (const auto& outcome : *outcomes) {
        if (!outcome.analysed) {
            if (!firstSkipped) firstSkipped = &outcome;
            j["files"].push_back(
                Json{{"file", outcome.file.string()}, {"skipped", outcome.skipped}});
            continue;
        }
        anyAnalysed = true;
        const auto& f = *outcome.analysed;
        Json tops = Json::array();
        for (const auto& t : f.tops) tops.push_back(topJson(t, f.keys));
        j["files"].push_back(Json{{"file", f.file.string()},
                                  {"bsc", f.bsc},
                                  {"e", f.e},
                                  {"incomplete", f.incomplete},
                                  {"tops", std::move(tops)}});
    }
    // Nothing analysed at all is a refusal, not an empty chart.
    if (!anyAnalysed)
        return fail(run.err, "no file could be analysed: " + firstSkipped->file.string() + ": " +
                                 firstSkipped->skipped);

    // The three --axes values pick the chart's indices, all checked to 1..10 at parse.
    const auto chart = analysis::cloudChart(table, {o.axes[0], o.axes[1], o.axes[2]}, false);
    Json points = Json::array();
    for (const auto& p : chart.points) points.push_back(Json::array({p.x, p.y, p.z, p.k1}));
    // A missing correlation becomes JSON null; the footer ties this to a variance of 0.
    const auto r = [](const std::optional<double>& v) { return v ? Json(*v) : Json(); };
    j["chart"] = Json{{"points", std::move(points)},
                      {"r_xy", r(chart.rXY)},
                      {"r_xz", r(chart.rXZ)},
                      {"r_yz", r(chart.rYZ)}};
    // The whole result is one JSON line on out, written only after every file was handled.
    run.out << station::jsonLine(j) << '\n';
    return 0;
}

}  // namespace

void declareCloudTopCommands(CLI::App& app, CommandRun& run) {
    // Shared ownership lets the options outlive this function: the callback and the action each
    // hold a copy.
    auto o = std::make_shared<CloudTopOptions>();
    auto* c = app.add_subcommand(
        "cloudtops", "the three cold cloud tops of each Native file and their indices, as JSON");
    // A required positional that takes every remaining word, in the order given.
    c->add_option("FILE.nat", o->files, "the Native files, analysed in this order")->required();
    stationDirOption(*c, o->dir,
                     "the station directory whose cloud_analysis.txt grows (default: here)");
    // The pointer is kept so the window options can exclude it. With exactly four values and no
    // extra args, the words after the four go to the files.
    auto* limits =
        c->add_option(
             "--limits", o->limits,
             "the search rectangle: lines SOUTH NORTH and columns EAST WEST of the grid (default: "
             "the data window of --centre/--scope/--size, without them all the file stores)")
            ->type_name("S N E W")
            ->expected(4)
            ->allow_extra_args(false)
            ->check(wholeWithin(-100000, 100000, "a grid line or column"));
    c->add_flag("--short-span", o->shortSpan,
                "file the tops by minute and hour (slots of one day) instead of month and third of "
                "the month");
    // capture_default_str shows the default 2 4 4 in the help.
    c->add_option("--axes", o->axes,
                  "the indices (1 to 10) on the bottom, left and right axes of the chart")
        ->type_name("X Y Z")
        ->expected(3)
        ->allow_extra_args(false)
        ->capture_default_str()
        ->check(wholeWithin(1, 10, "a cloud index"));
    o->picture.declare(*c, kWindow);
    std::vector<CLI::Option*> window;
    // Each window option and --limits exclude each other, so giving both is a parse error.
    for (const char* name : {"--centre", "--scope", "--size"}) {
        window.push_back(c->get_option(name));
        limits->excludes(window.back());
        // Several files may follow: an option takes its own count of values and no more.
        window.back()->allow_extra_args(false);
    }
    c->footer(
        R"(Per file, the three coldest pixels of channel 9 in the rectangle that lie 30 or more (lines plus
columns) apart, and the indices of the 61 x 61 window around each: temperatures in K, f79 and f20 in
percent, entropy and roughness of channel 9, counts of cells within 50, 20, 5, 25 and 45 K above the
top. A slot no pixel took keeps its start value (400, 401 or 402 K at the grid's corner) and is still
analysed: start_value says so. `line` and `column` are grid positions as `tesmar value` reports them
(stored line + first line, pixel + first column); `--limits` take the same numbering. The results
line (`text`, appended with a blank line per file to STATION/cloud_analysis.txt) and indices 1 and 2
carry the file's own numbering: the same for files the station assembled (e = 0), one less for any
other file (e = 1). Indices: 1 latitude (line), 2 longitude (column), 3 entropy*10, 4 topTemp,
5 roughness*10, 6 fraction neg 7-9 in 20K, 7 fraction pixels in 20K, 8-10 pixels inside +5K, +25K,
+45K. The chart holds [x, y, z, k1] of every top filed; r_xy, r_xz, r_yz are null when a variance is 0.
A file that cannot be analysed is listed with why.)");
    // This runs only when cloudtops was chosen, after parsing; the window pointers are copied into
    // it.
    c->callback([&run, o, window] {
        o->windowGiven = false;
        // count() is nonzero only for an option actually given, so defaults alone leave
        // windowGiven false.
        for (const auto* w : window) o->windowGiven = o->windowGiven || w->count() > 0;
        // The work is deferred: runCli calls the action once parsing has succeeded.
        run.action = [&run, o] { return cloudtops(*o, run); };
    });
}

}  // namespace tesmar::cli
