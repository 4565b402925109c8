#pragma once
// The viewer's subcommands, one family a source file: each family declares its subcommands and
// what runs when the arguments choose one. A new family is a new row of the table.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/host.h"
#include "viewer/display/overlays.h"

namespace tesmar::cli {

struct CommandRun {
    std::ostream& out;
    std::ostream& err;
    const display::MarkPainter& painter;
    std::function<void()> preparePainting;  // readies the painter before threads use it
    std::function<int()> action;            // set by the subcommand the arguments chose
};

using DeclareFamily = void (*)(CLI::App& app, CommandRun& run);

void declareSceneCommands(CLI::App& app, CommandRun& run);    // info, value, nav
void declarePictureCommands(CLI::App& app, CommandRun& run);  // show
void declareSeriesCommands(CLI::App& app, CommandRun& run);   // sequence, stats
void declareStationCommands(CLI::App& app, CommandRun& run);  // kit, products, convert
void declareGribCommands(CLI::App& app, CommandRun& run);     // grib, fire, grib-overlay
void declareAnalysisCommands(CLI::App& app, CommandRun& run); // timeseries
void declareDustCommands(CLI::App& app, CommandRun& run);     // dust, dust-layer
void declareCloudTopCommands(CLI::App& app, CommandRun& run); // cloudtops
void declareSunCommands(CLI::App& app, CommandRun& run);      // glint, suntrack
void declareBufrCommands(CLI::App& app, CommandRun& run);     // bufr
void declareSafCommands(CLI::App& app, CommandRun& run);      // saf
void declareOzoneCommands(CLI::App& app, CommandRun& run);    // ozone
void declareProfileCommands(CLI::App& app, CommandRun& run);  // profile
void declareDropletCommands(CLI::App& app, CommandRun& run);  // droplet
void declareGlassCommands(CLI::App& app, CommandRun& run);    // glass
void declareTransectCommands(CLI::App& app, CommandRun& run); // transect
void declareScatterCommands(CLI::App& app, CommandRun& run);   // scatter
void declareScatterogramCommands(CLI::App& app, CommandRun& run);  // scatterogram
void declareImportCommands(CLI::App& app, CommandRun& run);   // import
void declareOrbitCommands(CLI::App& app, CommandRun& run);    // orbit
void declarePcaCommands(CLI::App& app, CommandRun& run);      // pca
void declareDecloudCommands(CLI::App& app, CommandRun& run);  // decloud
void declareLritCommands(CLI::App& app, CommandRun& run);     // lrit, lrit-decompress
void declareAnaglyphCommands(CLI::App& app, CommandRun& run); // anaglyph
void declareSentinel3Commands(CLI::App& app, CommandRun& run); // sentinel3
void declareAvhrrCommands(CLI::App& app, CommandRun& run);    // avhrr

inline constexpr DeclareFamily kCommandFamilies[] = {
    declareSceneCommands,
    declarePictureCommands,
    declareSeriesCommands,
    declareStationCommands,
    declareGribCommands,
    declareAnalysisCommands,
    declareDustCommands,
    declareCloudTopCommands,
    declareSunCommands,
    declareBufrCommands,
    declareSafCommands,
    declareOzoneCommands,
    declareProfileCommands,
    declareDropletCommands,
    declareGlassCommands,
    declareTransectCommands,
    declareScatterCommands,
    declareScatterogramCommands,
    declareImportCommands,
    declareOrbitCommands,
    declarePcaCommands,
    declareDecloudCommands,
    declareLritCommands,
    declareAnaglyphCommands,
    declareAvhrrCommands,
    declareSentinel3Commands,
};

// Makes `action` the command's run once the arguments chose it. The options live in `state`,
// which the subcommand keeps for as long as it exists.
template <class State>
void runs(CLI::App& command, CommandRun& run, std::shared_ptr<State> state,
          int (*action)(const State&, CommandRun&)) {
    command.callback([&run, state, action] {
        run.action = [&run, state, action] { return action(*state, run); };
    });
}

// The station directory a command works in: --dir, else the current directory.
CLI::Option* stationDirOption(CLI::App& command, std::string& dir,
                              const std::string& what = "the station directory (default: here)");
std::filesystem::path stationOf(const std::string& dir);
// Why a station directory named with --dir cannot be worked in (it is missing or a file), so
// a command refuses it before it writes anything there; nothing when it can.
std::optional<std::string> stationRefusal(const std::string& dir);

// A refusal of the input (a file, a point): one line, exit code 1.
int fail(std::ostream& err, const std::string& why);

// The desktop's messages during a command: held, then said with its outcome, as the reason of
// a refusal (still one line) or as notes after a success.
class CommandHost : public station::ConsoleHost {
  public:
    // A message said again (the coasts drawn twice over one picture) is told once.
    void message(std::string_view text) override {
        if (held_.empty() || held_.back() != text) held_.emplace_back(text);
    }
    // "tesmar: what: the last message", exit code 1.
    int refuse(std::ostream& err, const std::string& what) const;
    // Each message held, one line each.
    void tellNotes(std::ostream& err) const;

  private:
    std::vector<std::string> held_;
};

// A command line that parses but does not make sense (a rule between options): one line,
// exit code 2, as the parser's own refusals.
int usage(std::ostream& err, const std::string& command, const std::string& why);

}  // namespace tesmar::cli
