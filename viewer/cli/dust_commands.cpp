// `tesmar dust, dust-layer`.

#include "viewer/cli/command_table.h"

namespace tesmar::cli {

void declareDustCommands(CLI::App&, CommandRun&) {}

}  // namespace tesmar::cli
