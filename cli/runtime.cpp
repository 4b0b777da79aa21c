#include "cli/runtime.h"

#include <algorithm>
#include <thread>

namespace harvel::cli {

std::expected<std::unique_ptr<engine::Runtime>, std::string> command_runtime() {
    return engine::Runtime::start(std::max(1u, std::thread::hardware_concurrency()), "qrv-cli");
}

}  // namespace harvel::cli
