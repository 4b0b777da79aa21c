// The logger behind the refusals: the one the program registered under
// "qrv_ipc", else one of its own on standard error.

#include "ipc/detail/log.h"

#include "logging/named_logger.h"

namespace harvel::ipc::detail {

void log_refusal(std::string_view reason) {
    static const auto logger = logging::registered_or_stderr_logger("qrv_ipc");
    if (logger) logger->info("ipc: refused a connection: {}", reason);
}

}  // namespace harvel::ipc::detail
