#pragma once
// The command line's own async runtime: the engine's runtime with a worker
// thread per logical processor. The calling thread blocks on the command.

#include <expected>
#include <memory>
#include <string>

#include "engine/async/runtime.h"

namespace harvel::cli {

// The error is the system's reason when a worker cannot be started.
std::expected<std::unique_ptr<engine::Runtime>, std::string> command_runtime();

}  // namespace harvel::cli
