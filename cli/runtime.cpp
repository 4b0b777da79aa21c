// Starting the command's runtime with the worker count the engine picks and
// its threads named after the command line.

#include "cli/runtime.h"

namespace harvel::cli {

std::expected<std::unique_ptr<engine::Runtime>, std::string> command_runtime() {
    // The engine's own choice of worker count: a command runs one download.
    return engine::Runtime::start(0, "qrv-cli");
}

}  // namespace harvel::cli
