// `tesmar kit`, `tesmar products` and `tesmar convert`: the station directory, its product
// cycle, and archived segments into Native files.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ostream>
#include <thread>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/station_lock.h"
#include "tools/kit/kit.h"
#include "viewer/cli/command_table.h"
#include "viewer/conversion/hrit_conversion.h"
#include "viewer/scene/native_scene.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace fs = std::filesystem;

namespace {

using station::cli::slotTime;
using station::cli::within;

// The options of `tesmar kit`: only the station directory.
struct KitOptions {
    std::string dir;
};

// Prints each file kit made as written and each that already existed as kept; a failed kit prints
// only its error.
int kitCommand(const KitOptions& o, CommandRun& run) {
    const auto report = kit::makeStationKit(o.dir, run.err);
    if (!report) return fail(run.err, report.error());
    for (const auto& f : report->written) run.out << "written: " << f << '\n';
    for (const auto& f : report->kept) run.out << "kept:    " << f << '\n';
    return 0;
}

// Written only by requestStop from a signal handler, for which a volatile sig_atomic_t is the type
// that can be assigned there. The product loop polls it.
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) {
    stopRequested = 1;
}

// every is bounded to 0.05 through 86400 seconds by its option check.
struct ProductsOptions {
    std::string dir;
    bool once = false;
    std::string file;
    bool noTowns = false;
    double every = 90;  // seconds between looks at nats/
};

// Runs the product cycle of a station once, or repeatedly until SIGINT or SIGTERM, with at most
// one cycle per station held by a lock.
int productsCommand(const ProductsOptions& o, CommandRun& run) {
    const auto dir = stationOf(o.dir);
    // Without product.txt there is nothing to make, so the command stops before taking the lock.
    if (!fs::exists(dir / "product.txt"))
        return fail(run.err, (dir / "product.txt").string() + " does not exist");
    // Checked before the lock is taken, so a refused file leaves no lock file in the station.
    if (!o.file.empty())
        if (const auto header = readNativeHeader(o.file); !header)
            return fail(run.err, header.error());
    // One product cycle per station: the desktop's and this service's would write the same files.
    const auto lock = station::StationLock::tryAcquire(dir, kProductCycleJob);
    // The lock object stays in scope until the command returns, covering every tick of the loop.
    if (!lock) return fail(run.err, "another product cycle is running on " + dir.string());
    station::ConsoleHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, dir);
    v.oncre();
    v.unattended = true;
    v.controls.towns = !o.noTowns;
    // A once-only run takes the newest file whatever its age.
    v.srtime0 = {};
    // Both threads of the cycle draw names: the painter is readied here, on the main thread.
    if (run.preparePainting) run.preparePainting();
    auto& out = run.out;
    // One cycle: tualotuyo gets an empty path to take the newest file of nats/, or the --file
    // path. Every run is printed as made or failed, and the output is flushed so a long-running
    // loop shows each cycle as it ends.
    auto tick = [&] {
        const auto runs = v.tualotuyo(run.painter, o.file.empty() ? fs::path{} : fs::path(o.file));
        for (const auto& r : runs) {
            char seconds[32];
            // The duration gets two decimals, so 3.456 becomes "3.46 s".
            std::snprintf(seconds, sizeof seconds, "%.2f s", r.seconds);
            if (r.file.empty())
                out << "failed:  " << r.entry << ": " << r.why << '\n';
            else
                out << "made:    " << r.file.string() << "  (" << seconds << ")"
                    << (r.note.empty() ? "" : "  " + r.note) << '\n';
        }
        out.flush();
        return runs;
    };
    // With --once, a cycle that produced no run at all counts as a failure; runs that failed are
    // printed but still count.
    if (o.once) {
        if (tick().empty())
            return fail(run.err, "no new Native file in " + (dir / "nats").string());
        return 0;
    }
    // Handlers are installed only for the loop, so --once keeps the default signal behaviour.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    char every[32];
    // %g prints 90 as "90" and 0.5 as "0.5".
    std::snprintf(every, sizeof every, "%g", o.every);
    out << "product cycle on " << dir.string() << ": every " << every << " s until stopped\n";
    out.flush();
    using Steady = std::chrono::steady_clock;
    const auto pause =
        std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(o.every));
    // The results of tick are not checked here, so a failing cycle does not stop the loop; after a
    // stop request the command returns 0.
    while (!stopRequested) {
        tick();
        // Slept in short steps, so that a stop request is answered within a quarter second.
        const auto until = Steady::now() + pause;
        // Each nap lasts the rest of the pause or 250 ms, whichever is shorter. A 90 s pause takes
        // about 360 naps, and --every 0.05 takes a single 50 ms nap.
        for (auto now = Steady::now(); now < until && !stopRequested; now = Steady::now())
            std::this_thread::sleep_for(std::min<Steady::duration>(until - now, std::chrono::milliseconds(250)));
    }
    return 0;
}

// threshold holds the percentage only when a value came with --threshold; thresholdGiven is set by
// the convert callback from the option's count.
struct ConvertOptions {
    std::string dir;
    std::string from, to, start, end;
    bool regional = false, uncompressedOnly = false, recursive = false, clean = false;
    std::optional<std::string> threshold;
    bool thresholdGiven = false;
};

int convertCommand(const ConvertOptions& c, CommandRun& run) {
    if (const auto why = stationRefusal(c.dir)) return fail(run.err, *why);
    conversion::ConversionOptions o;
    o.source = c.from;
    o.destination = c.to;
    o.start = c.start;
    o.end = c.end;
    o.regional = c.regional;
    o.uncompressedOnly = c.uncompressedOnly;
    o.recursive = c.recursive;
    o.clean = c.clean;
    // --threshold with no value still turns the threshold on, and percentage is overwritten only
    // when a value came with it.
    o.threshold = c.thresholdGiven;
    if (c.threshold) o.percentage = *c.threshold;
    const auto checked = conversion::checkOptions(o);
    if (!checked) return fail(run.err, checked.error());
    const auto census = conversion::countSegments(o);
    // Segments the census passed over go to stderr, and the totals go to stdout.
    for (const auto& skipped : census.skipped) run.err << "tesmar: skipped " << skipped << '\n';
    run.out << "Found " << census.uncompressed << " uncompressed and " << census.compressed
            << " compressed HRIT files for merge\n";
    const auto offered = conversion::offeredSlots(census, o);
    // When no slot qualifies for the given choices, nothing is converted.
    if (offered.empty()) return fail(run.err, "No NATs can be generated for your choices");
    std::vector<std::string> slots;
    for (const auto& s : offered) slots.push_back(s.slot);
    const auto dir = stationOf(c.dir);
    // The station's deco batch is handed to the conversion, whose progress lines go to stderr.
    const auto outcomes =
        conversion::convert(o, slots, dir, conversion::stationDecoBatch(dir),
                            [&run](const std::string& line) { run.err << line << '\n'; });
    int made = 0;
    for (const auto& r : outcomes) {
        if (r.file.empty()) {
            run.out << r.slot << ": not assembled: " << r.why << '\n';
        } else {
            ++made;
            run.out << r.slot << ": assembled " << r.file.string() << " (missing " << r.missingHrv
                    << " HRV and " << r.missingOther << " other segments)\n";
        }
    }
    // The exit code is 0 only when every slot that was tried got assembled; one failed slot gives
    // 1.
    return made == static_cast<int>(outcomes.size()) ? 0 : 1;
}

}  // namespace

void declareStationCommands(CLI::App& app, CommandRun& run) {
    {
        auto o = std::make_shared<KitOptions>();
        auto* c = app.add_subcommand(
            "kit", "create or complete a station directory (never replacing a file)");
        c->add_option("STATION_DIR", o->dir, "the station directory")->required();
        runs(*c, run, o, &kitCommand);
    }
    {
        auto o = std::make_shared<ProductsOptions>();
        auto* c = app.add_subcommand(
            "products", "the product cycle of product.txt into prods/, with no display");
        stationDirOption(*c, o->dir);
        c->add_flag("--once", o->once,
                    "make the newest slot and exit (else look again every --every seconds until "
                    "stopped)");
        c->add_option("--every", o->every, "seconds between looks at nats/ (default 90)")
            ->type_name("SECONDS")
            ->check(within(0.05, 86400, "seconds"));
        c->add_option("--file", o->file, "make this Native file instead of the newest of nats/")
            ->type_name("FILE.nat");
        c->add_flag("--no-towns", o->noTowns, "no towns on the products");
        runs(*c, run, o, &productsCommand);
    }
    {
        auto o = std::make_shared<ConvertOptions>();
        auto* c = app.add_subcommand("convert", "archived segments into one Native file per slot");
        stationDirOption(*c, o->dir,
                         "the station directory, whose deco decompresses (default: here)");
        c->add_option("--from", o->from, "the folder of the segments")
            ->type_name("SOURCE")
            ->required();
        c->add_option("--to", o->to, "the folder of the Native files (made when missing)")
            ->type_name("DESTINATION")
            ->required();
        c->add_option("--start", o->start, "the first slot (UTC)")
            ->type_name("yyyymmddhhmm")
            ->required()
            ->check(slotTime());
        c->add_option("--end", o->end, "the last slot (UTC)")
            ->type_name("yyyymmddhhmm")
            ->required()
            ->check(slotTime());
        c->add_flag("--regional", o->regional, "rapid-scan segments rather than full-disk ones");
        c->add_flag("--uncompressed-only", o->uncompressedOnly,
                    "only segments that are not compressed");
        auto* threshold =
            c->add_option("--threshold", o->threshold,
                          "only slots with more than PERCENT of their segments (default 40)");
        // expected(0, 1) lets --threshold stand alone or take one percentage from 0 to 100.
        threshold->expected(0, 1)->type_name("[PERCENT]")->check(within(0, 100, "a percentage"));
        c->add_flag("--recursive", o->recursive, "also the immediate sub-folders of --from");
        c->add_flag("--clean", o->clean, "remove the decompressed segments afterwards");
        // convert sets its own callback instead of using runs, so that after parsing it can record
        // whether --threshold appeared before the action is set.
        c->callback([&run, o, threshold] {
            o->thresholdGiven = threshold->count() > 0;
            run.action = [&run, o] { return convertCommand(*o, run); };
        });
    }
}

}  // namespace tesmar::cli
