#include "logging/named_logger.h"

#include <spdlog/sinks/stdout_sinks.h>

#include <map>
#include <mutex>
#include <string>

#include "logging/logger.h"

namespace harvel::logging {

std::shared_ptr<spdlog::logger> registered_or_stderr_logger(const char* target) {
    if (log_destination_installed()) return logger(target);
    // Kept out of spdlog's registry, so that the log, once set up, takes
    // the name without these lines also going to standard error.
    // Never destroyed: a worker thread may still log while the process
    // runs its exit handlers.
    static auto* mutex = new std::mutex;
    static auto* own = new std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>>;
    const std::lock_guard lock(*mutex);
    auto& made = (*own)[target];
    if (!made) made = std::make_shared<spdlog::logger>(target, std::make_shared<spdlog::sinks::stderr_sink_mt>());
    return made;
}

}  // namespace harvel::logging
