// The logger behind the refusals, "qrv_ipc": the program's log once it is
// set up, else one on standard error.

#include "ipc/detail/log.h"

#include "logging/named_logger.h"

namespace harvel::ipc::detail {

void log_refusal(std::string_view reason) {
    const auto logger = logging::registered_or_stderr_logger("qrv_ipc");
    if (logger) logger->info("ipc: refused a connection: {}", reason);
}

}  // namespace harvel::ipc::detail
