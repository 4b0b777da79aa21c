#pragma once
// `get` downloads one address with the engine in this process; `resume`
// continues a download from the sidecar beside its file. Both follow the
// download until it ends, and Ctrl+C pauses it for a later `resume`.

#include <asio/awaitable.hpp>

#include "cli/command_frame.h"

namespace harvel::cli {

asio::awaitable<CommandOutcome> run_get(CliCommand::Get get, CommandContext context);
asio::awaitable<CommandOutcome> run_resume(CliCommand::Resume resume, CommandContext context);

}  // namespace harvel::cli
