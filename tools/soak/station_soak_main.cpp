// station_soak: runs the reception processor for many slots on an accelerated clock against a
// generator that broadcasts synthetic slots with faults, checks what the station made, kept and
// deleted, and prints one summary line.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "tools/kit/reception_files.h"
#include "tools/soak/soak_run.h"

namespace {

namespace fs = std::filesystem;

// Doubles as the help text: CLI::App shows it with --help, so it must keep describing what runSoak
// checks and the exit codes main returns.
constexpr const char* kDescription =
    R"(station_soak: runs the reception processor on a scratch station, 15 minutes of a manual clock
per slot, while synthetic slots arrive in its received folder with faults drawn per slot from
the seed: missing and truncated segments, no prologue or epilogue, a deco that fails or hangs on
some segments, a restart between decompression and assembly, a file still being written when
its slot closes, a slot with too few segments, the processor stopped for 1 to 8 slots while
slots keep arriving (each must be caught up); purge.txt keeps files briefly so the purge works
throughout. After every tick nats/ must hold complete files only; every slot must become one
Native file with the right header and lines (blanks where segments were lost); nothing of the
user's (decoy files, folders and links in the station and received folders) may be deleted.
With --products the whole station is soaked: the product service (tesmar products) runs
beside the reception processor, let run between its ticks; every new newest Native file must
become one picture per entry of the product list within one product cycle (none for a slot
that made no Native file, none of an older slot), and the purge may take pictures only once
their retention is over. The resident memory of the soak (which runs the reception processor)
and of the product service is sampled every 20 slots and may not grow by more than 20 % after
the first sample.
Prints one summary line; exits 1 when a check failed, 2 on bad arguments.)";

// Searches in order: a "deco" beside this executable, then deco/deco one directory up, then
// whatever kit::standInDeco() finds, then the compile-time STATION_SOAK_DECO. An empty result
// makes main exit with 2.
fs::path standInDeco() {
    std::error_code ec;
    const auto self = fs::read_symlink("/proc/self/exe", ec);
    // If /proc/self/exe cannot be read (not Linux, or no procfs), the candidates relative to the
    // executable are skipped and the later fallbacks still apply.
    if (!ec)
        for (const auto& candidate :
             {self.parent_path() / "deco", self.parent_path().parent_path() / "deco" / "deco"})
            if (fs::is_regular_file(candidate, ec)) return candidate;
    if (auto kit = kit::standInDeco(); !kit.empty()) return kit;
#ifdef STATION_SOAK_DECO
    return STATION_SOAK_DECO;
#else
    return {};
#endif
}

// The tesmar of this build: build/tools/soak/station_soak beside build/viewer/tesmar.
fs::path builtTesmar() {
    std::error_code ec;
    const auto self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Three parent_path steps: /x/build/tools/soak/station_soak gives /x/build, then
        // /x/build/viewer/tesmar.
        const auto candidate = self.parent_path().parent_path().parent_path() / "viewer" / "tesmar";
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
#ifdef STATION_SOAK_TESMAR
    return STATION_SOAK_TESMAR;
#else
    return {};
#endif
}

}  // namespace

// Exit codes: 0 when every check passed, 1 when a check failed or the scratch directory could not
// be made, 2 on bad arguments or a missing deco or tesmar.
int main(int argc, char** argv) {
    using station::cli::wholeWithin;
    soak::SoakOptions o;
    bool keep = false, verbose = false, log = false, products = false;
    std::string dirText, deco, tesmar;
    int decoTimeoutMs = 0;
    CLI::App app{kDescription, "station_soak"};
    app.add_option("--slots", o.slots, "slots to broadcast")
        ->type_name("N")
        ->capture_default_str()
        ->check(wholeWithin(1, 100000, "a number of slots"));
    // The option is kept so that count() can tell whether --seed was given. Without this, an
    // ungiven seed would be indistinguishable from the default of 1.
    auto* seed =
        app.add_option("--seed", o.seed,
                       "the seed of the faults (default: a random one, shown in the summary)")
            ->type_name("S");
    app.add_option("--dir", dirText,
                   "where the scratch station goes: a new or empty directory (default: a new "
                   "temporary directory); "
                   "removed at the end unless --keep, or kept when a check failed")
        ->type_name("SCRATCH");
    app.add_flag("--keep", keep, "keep the scratch station");
    app.add_option("--deco", deco,
                   "the stand-in decompressor (default: the one built beside this program)")
        ->type_name("PATH");
    app.add_option("--deco-timeout", decoTimeoutMs,
                   "how long the station lets one deco run, in ms (default 2000)")
        ->type_name("MS")
        ->check(wholeWithin(1, 600000, "milliseconds"));
    app.add_flag("--products", products,
                 "the whole station: the product service beside the reception processor");
    app.add_option("--tesmar", tesmar,
                   "the tesmar that runs the product service (default: the one of this build)")
        ->type_name("PATH");
    app.add_flag("--verbose", verbose, "a progress line every 20 slots on stderr");
    app.add_flag("--log", log, "the station's log on stderr");
    // When parse yields a code (help shown or arguments rejected), main returns it before touching
    // the filesystem.
    if (const auto code =
            station::cli::parse(app, {argv + 1, argv + argc}, "station_soak", std::cout, std::cerr))
        return *code;
    const bool seedGiven = seed->count() > 0;
    fs::path dir = dirText;
    if (!deco.empty()) o.standInDeco = deco;
    if (decoTimeoutMs > 0) o.decoTimeout = std::chrono::milliseconds(decoTimeoutMs);
    // A random seed still shows up in the summary, so a failing run can be repeated with --seed.
    if (!seedGiven) o.seed = std::random_device{}();
    if (o.standInDeco.empty()) o.standInDeco = standInDeco();
    if (o.standInDeco.empty()) {
        std::cerr
            << "station_soak: no stand-in deco found beside the program; name it with --deco\n";
        return 2;
    }

    // Naming a tesmar alone also turns on the whole-station soak; --products without --tesmar uses
    // the one of this build.
    if (products || !tesmar.empty()) {
        o.productService = tesmar.empty() ? builtTesmar() : fs::path(tesmar);
        std::error_code exists;
        if (o.productService.empty() || !fs::is_regular_file(o.productService, exists)) {
            std::cerr << "station_soak: no tesmar found "
                      << (tesmar.empty() ? "in this build; name it with --tesmar"
                                         : "at " + tesmar)
                      << '\n';
            return 2;
        }
        // Made absolute once it is known to exist, so the path no longer depends on the current
        // directory.
        o.productService = fs::absolute(o.productService);
    }

    std::error_code ec;
    bool made = false;
    // Three cases: no --dir makes a fresh temporary directory; an existing path must be an empty
    // directory; a missing path is created. "made" records whether the soak created it, which
    // decides the cleanup at the end.
    if (dir.empty()) {
        auto pattern = (fs::temp_directory_path() / "station-soak-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in the string's own buffer, so pattern holds the real name
        // afterwards.
        if (!::mkdtemp(pattern.data())) {
            std::cerr << "station_soak: cannot make a temporary directory\n";
            return 1;
        }
        dir = pattern;
        made = true;
    } else if (fs::exists(dir, ec)) {
        if (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec)) {
            std::cerr << "station_soak: " << dir.string()
                      << " is not an empty directory: the soak only works in one of its own\n";
            return 2;
        }
    } else {
        // create_directories also returns false when nothing was created, and that is treated as a
        // failure here.
        made = fs::create_directories(dir, ec);
        if (!made) {
            std::cerr << "station_soak: cannot make " << dir.string() << ": " << ec.message()
                      << '\n';
            return 1;
        }
    }
    o.dir = fs::absolute(dir);
    // Progress lines use endl so each one is flushed as it happens; station log lines are not
    // flushed one by one.
    if (verbose) o.progress = [](const std::string& line) { std::cerr << line << std::endl; };
    if (log) o.stationLog = [](const std::string& line) { std::cerr << line << '\n'; };

    const auto report = soak::runSoak(o);
    // Caps stderr output: with 55 failures, 40 are printed and then "... and 15 more failed
    // checks".
    constexpr std::size_t kShown = 40;
    for (std::size_t i = 0; i < report.failures.size() && i < kShown; ++i)
        std::cerr << "station_soak: FAILED: " << report.failures[i] << '\n';
    if (report.failures.size() > kShown)
        std::cerr << "station_soak: ... and " << report.failures.size() - kShown
                  << " more failed checks\n";
    // The summary goes to stdout, apart from the failures on stderr, so it can be captured on its
    // own.
    std::cout << report.summary() << std::endl;

    // A failed run always keeps the station for inspection, even without --keep.
    if (keep || !report.ok()) {
        std::cerr << "station_soak: the scratch station stays in " << o.dir.string() << '\n';
    } else if (made) {
        fs::remove_all(o.dir, ec);
    } else {
        // An empty directory was given: everything in it is the soak's.
        for (const auto& entry : fs::directory_iterator(o.dir, ec))
            fs::remove_all(entry.path(), ec);
    }
    return report.ok() ? 0 : 1;
}
