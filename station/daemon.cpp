/*
 * Reads tinrell's arguments with CLI11 into a TinrellCommand and runs the reception cycle without
 * a window. parseTinrellCommandLine fills the directory, the cycle settings, the mode and an
 * optional replay time; runTinrell checks cd.txt, opens the Station on a clock and either ticks
 * both phases once or ticks in a loop until SIGINT or SIGTERM sets a flag. With --now, a
 * FixedClock stands in for the system clock through the whole run, so every time the cycle reads
 * is that moment.
 */
#include "station/daemon.h"

#include <chrono>
#include <csignal>
#include <thread>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/slot_time.h"
#include "station/station.h"
#include "station/station_paths.h"

namespace station {

namespace {

constexpr const char* kDescription =
    R"(tinrell: the reception processor. It watches the folders the reception client writes into
(cd.txt of the station directory names them), decompresses each closed slot, assembles its
Native file into nats/, sorts the other products and purges old files. Without --headless or
--once the station window opens.)";

// volatile sig_atomic_t is the type a handler may write and the loop may read; the handler does
// nothing else.
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) {
    stopRequested = 1;
}

// A clock that stands still at the time given, for one replayed run.
class FixedClock : public Clock {
  public:
    explicit FixedClock(std::int64_t seconds) : t_(std::chrono::seconds(seconds)) {}
    TimePoint now() const override { return t_; }

  private:
    TimePoint t_;
};

}  // namespace

std::optional<int> parseTinrellCommandLine(const std::vector<std::string>& args, TinrellCommand& c,
                                           std::ostream& out, std::ostream& err) {
    using cli::slotTime;
    using cli::wholeWithin;
    CLI::App app{kDescription, "tinrell"};
    std::string dir, satellite, now;
    // Shown as the default in --help through capture_default_str, and turned into a duration only
    // after parsing.
    int settle = 20;
    bool noPurge = false;
    app.add_option("--dir", dir, "the station directory (default: the current directory)")
        ->type_name("STATION");
    auto* headless = app.add_flag(
        "--headless", c.headless,
        "run the cycle with no window until SIGTERM or SIGINT, logging to logfile.txt and "
        "stderr");
    auto* once = app.add_flag("--once", c.once,
                              "run one tick of each phase (decompression, then assembly) and exit");
    // One tick and the endless loop cannot be asked for together.
    once->excludes(headless);
    // The order is relied on below: front is --satellite, back is --settle, [3] is --remote and
    // [4] is --no-nats; reordering the list changes which options get the type names and the
    // exclusion.
    std::vector<CLI::Option*> cycleOptions = {
        app.add_option("--satellite", satellite,
                       "the satellite digit of the segment names (default 4)")
            ->check(wholeWithin(1, 9, "a satellite digit")),
        app.add_flag("--rss", c.settings.rapidScan, "5-minute rapid-scan slots"),
        app.add_flag("--no-purge", noPurge, "do not purge old files"),
        app.add_flag("--remote", c.settings.remote,
                     "write Native files under the directory named in cdr.txt"),
        app.add_flag("--no-nats", c.settings.noNats, "no decompression nor assembly of MSG slots"),
        app.add_option("--settle", settle,
                       "how old a received file must be before it is taken, in seconds")
            ->capture_default_str()
            ->check(wholeWithin(0, 86400, "a number of seconds")),
    };
    cycleOptions.front()->type_name("D");
    cycleOptions.back()->type_name("SECONDS");
    cycleOptions[3]->excludes(
        cycleOptions[4]);  // --remote writes Native files, --no-nats makes none
    app.add_option("--interval", c.interval,
                   "seconds between ticks of --headless (shorter for tests)")
        ->type_name("SECONDS")
        ->capture_default_str()
        ->check(wholeWithin(1, 86400, "a number of seconds"))
        ->needs(headless);
    app.add_option(
           "--now", now,
           "with --once: run on this UTC time, yyyymmddhhmm, as if it were now (replays a slot: "
           "the closed slot, the settling and the purge take their time from it)")
        ->type_name("yyyymmddhhmm")
        ->check(slotTime())
        ->needs(once);
    // A code here means the parse printed help or an error and the program stops with that code.
    if (const auto code = cli::parse(app, args, "tinrell", out, err)) return code;
    // The window takes its settings elsewhere, so any cycle option given alongside it is refused
    // with exit 2 rather than silently ignored.
    if (c.window())
        for (const auto* o : cycleOptions)
            if (o->count() > 0) {
                err << "tinrell: " << o->get_name()
                    << " needs --headless or --once (the window has its own settings)"
                    << " (tinrell --help lists the options)\n";
                return cli::kUsageExit;
            }
    c.dir = dir.empty() ? std::filesystem::current_path() : std::filesystem::path(dir);
    // The check accepted it as a number from 1 to 9; its first character becomes the satellite
    // digit.
    if (!satellite.empty()) c.settings.satellite = satellite[0];
    c.settings.purge = !noPurge;
    c.settings.settle = std::chrono::seconds(settle);
    // slotTime has already accepted the text, so a value is expected and c.now is set only when
    // --now was given.
    if (!now.empty()) c.now = slot_time::epochSeconds(now);
    return std::nullopt;
}

int runTinrell(const TinrellCommand& c, std::ostream&, std::ostream& err) {
    const SystemClock system;
    // Built with 0 even without --now, but used only when c.now holds a time.
    const FixedClock fixed(c.now.value_or(0));
    // The cd.txt check comes before Station::open so a refused directory never takes the station's
    // lock.
    const Clock& clock = c.now ? static_cast<const Clock&>(fixed) : system;
    // Unattended, a cd.txt of another kind or naming folders that are not there would start a
    // cycle that only ever finds nothing: refused before the station's lock is taken.
    if (const auto refusal = cdRefusal(c.dir)) {
        err << "tinrell: " << *refusal << '\n';
        return 1;
    }
    auto station = Station::open(c.dir, clock, c.settings);
    if (!station) {
        err << "tinrell: " << station.error() << '\n';
        return 1;
    }
    auto& cycle = (*station)->cycle();
    // Every line the cycle logs is also written to err.
    cycle.log().echo = [&err](const std::string& line) { err << line << '\n'; };
    cycle.start();
    if (c.once) {
        // One tick of each phase, decompression then assembly, then exit with 0 whatever the tick
        // found.
        cycle.tickBoth();
        return 0;
    }
    // Handlers are set only for the loop; --once has already returned.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    cycle.log().line("tinrell: reception cycle on " + c.dir.string() + " every " +
                     std::to_string(c.interval) + " seconds until stopped");
    while (!stopRequested) {
        cycle.tick();  // a signal during a step lets the step finish
        // The wait runs in 100 ms steps: interval 30 gives 300 steps, so a signal ends the wait
        // within about 100 ms instead of a whole interval.
        for (int s = 0; s < c.interval * 10 && !stopRequested; ++s)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    cycle.log().line("tinrell: stopped");
    return 0;
}

int runTinrellCommandLine(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
    TinrellCommand c;
    if (const auto code = parseTinrellCommandLine(args, c, out, err)) return *code;
    // The parse accepts a window request; this entry point has none to open, so it exits with the
    // usage code.
    if (c.window()) {
        err << "tinrell: this build has no window; use --headless or --once\n";
        return cli::kUsageExit;
    }
    return runTinrell(c, out, err);
}

}  // namespace station
