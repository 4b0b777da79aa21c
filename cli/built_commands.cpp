#include "cli/command_frame.h"

namespace harvel::cli {

// Each command's executor is added here as it is built, e.g.
// `table.on<CliCommand::Get>(run_get);`. Until then the frame answers that
// the command is not available in this build.
CommandTable built_commands() { return CommandTable{}; }

}  // namespace harvel::cli
