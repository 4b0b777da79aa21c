// The engine's logger, looked up once, and the pieces its lines share.

#include "engine/transfer/engine_log.h"

#include <cstdio>
#include <limits>

#include "logging/logger.h"

namespace harvel::engine {

std::shared_ptr<spdlog::logger> engine_log() {
    // The logging layer keeps one logger per target and sets its level when
    // the process sets up its log, so the lookup can be kept.
    static const std::shared_ptr<spdlog::logger> log = logging::logger("engine");
    return log;
}

bool engine_debug_on() { return engine_log()->should_log(spdlog::level::debug); }

std::string connection_label(std::uint64_t download, std::uint32_t worker) {
    return "download " + std::to_string(download) + ", connection " + std::to_string(worker + 1);
}

std::string rate_text(std::uint64_t bytes_per_second) {
    if (bytes_per_second == std::numeric_limits<std::uint64_t>::max()) return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%.2f MiB/s",
                  static_cast<double>(bytes_per_second) / (1024.0 * 1024.0));
    return text;
}

}  // namespace harvel::engine
