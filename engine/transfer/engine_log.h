#pragma once
// The engine's own log: the decisions a user asks about when a download is
// slow (a connection dropped or kept, a row split or taken over, a retry, a
// pause for the disk) go here at debug level, one line each, led by the
// download and the connection. `QRV_LOG=engine=debug` shows them. Lines name
// addresses only without their password and never carry header values.

#include <spdlog/logger.h>

#include <cstdint>
#include <memory>
#include <string>

namespace harvel::engine {

// The logger of the target "engine".
std::shared_ptr<spdlog::logger> engine_log();

// True when debug lines reach the log, so a caller skips building them.
bool engine_debug_on();

// "download 3, connection 2": connections are counted from 1, as the
// download's own log counts them.
std::string connection_label(std::uint64_t download, std::uint32_t worker);

// "1.50 MiB/s"; a rate of the largest value (no time has passed) reads "-".
std::string rate_text(std::uint64_t bytes_per_second);

}  // namespace harvel::engine
