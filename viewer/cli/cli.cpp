/*
 * Builds one parser holding every subcommand and decides whether an invocation belongs to the
 * command line or to the desktop. Commands owns the CLI11 app and the CommandRun that every
 * family's callbacks write into. Building it declares each family from kCommandFamilies, then
 * stops fixed-count options from swallowing later words. isCliInvocation builds a throwaway parser
 * only to read the subcommand names. runCli builds one bound to the real streams, parses, then
 * calls the action that the chosen subcommand's callback stored.
 */
#include "viewer/cli/cli.h"

#include <ostream>
#include <sstream>

#include "common/command_line.h"
#include "viewer/cli/command_table.h"

namespace tesmar {

namespace {

constexpr const char* kDescription = R"(tesmar: the viewer of a Meteosat Second Generation station.
Without a command it opens the viewer window: tesmar [--dir STATION_DIR] [FILE.nat]
(the station directory defaults to the current directory, or demo-station/ in a checkout).
With a command it works on the command line and needs no display; tesmar COMMAND --help
describes each command.)";

constexpr const char* kChannels =
    R"(Channels are 1 VIS0.6, 2 VIS0.8, 3 NIR1.6, 4 IR3.9, 5 WV6.2, 6 WV7.3, 7 IR8.7, 8 IR9.7,
9 IR10.8, 10 IR12.0, 11 IR13.4, 12 HRV. Exit codes: 0 done, 1 an input refused (one line on
stderr), 2 a bad command line.)";

// The command line of every subcommand, from the table of families.
struct Commands {
    // Every family's callbacks capture this by reference; action starts empty (the `{}`) and is
    // set only by the callback of the subcommand the arguments chose.
    cli::CommandRun run;
    CLI::App app{kDescription, "tesmar"};

    Commands(std::ostream& out, std::ostream& err, const MarkPainter& painter,
             const std::function<void()>& prepare = {})
        : run{out, err, painter, prepare, {}} {
        app.footer(kChannels);
        // Exactly one subcommand is required, so a bare option list or two subcommands is a parse
        // error.
        app.require_subcommand(1);
        for (const auto declare : cli::kCommandFamilies) declare(app, run);
        // This runs after all families have declared, so options from every family are adjusted;
        // the empty filter returns all subcommands.
        for (auto* command : app.get_subcommands({})) takeOnlyTheirValues(*command);
    }

    // An option of a fixed number of values (--centre LON LAT) takes that many and leaves the
    // words after it to the files: `--centre 0 0 a.nat b.nat` names two files.
    static void takeOnlyTheirValues(CLI::App& command) {
        for (auto* option : command.get_options()) {
            const int most = option->get_expected_max();
            // Only options whose minimum and maximum count agree and exceed one, such as
            // expected(3), are adjusted; single-value options and open-ended vectors keep their
            // default, and positionals are skipped because they are meant to take the remaining
            // words.
            if (!option->get_positional() && most > 1 && most == option->get_expected_min())
                option->allow_extra_args(false);
        }
    }
};

}  // namespace

CLI::Option* cli::stationDirOption(CLI::App& command, std::string& dir, const std::string& what) {
    return command.add_option("--dir", dir, what)->type_name("STATION_DIR");
}

std::filesystem::path cli::stationOf(const std::string& dir) {
    // No --dir means the current directory, read at the time of the call.
    return dir.empty() ? std::filesystem::current_path() : std::filesystem::path(dir);
}

std::optional<std::string> cli::stationRefusal(const std::string& dir) {
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing: it counts as not a directory.
    // An empty dir is never refused, because stationOf turns it into the current directory.
    if (dir.empty() || std::filesystem::is_directory(dir, ec)) return std::nullopt;
    return dir + " is not a directory: name the station directory with --dir";
}

int cli::fail(std::ostream& err, const std::string& why) {
    err << "tesmar: " << why << '\n';
    return 1;
}

int cli::CommandHost::refuse(std::ostream& err, const std::string& what) const {
    // Only the last held message is appended, so the refusal stays on one line.
    return fail(err, held_.empty() ? what : what + ": " + held_.back());
}

void cli::CommandHost::tellNotes(std::ostream& err) const {
    for (const auto& note : held_) err << "tesmar: " << note << '\n';
}

int cli::usage(std::ostream& err, const std::string& command, const std::string& why) {
    err << "tesmar " << command << ": " << why << " (tesmar " << command
        << " --help lists the options)\n";
    return station::cli::kUsageExit;
}

bool isCliInvocation(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    const auto& first = args[0];
    // The help forms are treated as command-line use even though they name no subcommand.
    if (first == "--help" || first == "-h" || first == "help") return true;
    std::ostringstream none;
    // Output goes nowhere and the painter is empty; the parser is never run, so only the
    // subcommand names are read.
    const Commands commands(none, none, {});
    for (const auto* sub : commands.app.get_subcommands({}))
        if (sub->get_name() == first) return true;
    return false;
}

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const MarkPainter& painter, const std::function<void()>& preparePainting) {
    Commands commands(out, err, painter, preparePainting);
    auto words = args;
    // "help" becomes "--help" so the parser prints the top-level help.
    if (!words.empty() && words[0] == "help") words[0] = "--help";
    // When parse yields a code, the run ends with it and no action is called.
    if (const auto code = station::cli::parse(commands.app, words, "tesmar", out, err))
        return *code;
    // An empty action means no subcommand callback ran, which is treated as a bad command line.
    return commands.run.action ? commands.run.action() : station::cli::kUsageExit;
}

}  // namespace tesmar
