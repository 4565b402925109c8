// `tesmar cloudtops`.

#include "viewer/cli/command_table.h"

namespace tesmar::cli {

void declareCloudTopCommands(CLI::App&, CommandRun&) {}

}  // namespace tesmar::cli
