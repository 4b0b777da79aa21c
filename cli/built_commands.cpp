// The command table this build runs commands from: one executor for each
// command that has been built.

#include "cli/command_frame.h"
#include "cli/download_commands.h"

namespace harvel::cli {

// Each command's executor is added here as it is built. The frame answers
// for the others that the command is not available in this build.
CommandTable built_commands() {
    CommandTable table;
    table.on<CliCommand::Get>(run_get).on<CliCommand::Resume>(run_resume);
    return table;
}

}  // namespace harvel::cli
