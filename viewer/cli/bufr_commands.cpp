// `tesmar bufr`.

#include "viewer/cli/command_table.h"

namespace tesmar::cli {

void declareBufrCommands(CLI::App&, CommandRun&) {}

}  // namespace tesmar::cli
