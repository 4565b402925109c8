// `tesmar saf`.

#include "viewer/cli/command_table.h"

namespace tesmar::cli {

void declareSafCommands(CLI::App&, CommandRun&) {}

}  // namespace tesmar::cli
