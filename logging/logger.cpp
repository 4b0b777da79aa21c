// One sink for every logger: it formats the line on the logging thread,
// redacts it and hands it on in one piece, so lines never interleave.

#include "logging/logger.h"

#include <spdlog/sinks/sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "logging/line_layout.h"
#include "logging/redact.h"

namespace harvel::logging {
namespace {

class LineSink final : public spdlog::sinks::sink {
public:
    void log(const spdlog::details::log_msg& msg) override {
        const std::string_view payload(msg.payload.data(), msg.payload.size());
        const std::string thread = current_thread_label();
        const std::string message = redact_secrets(payload);
        const std::string line =
            format_log_line({.time = msg.time,
                             .level = msg.level,
                             .thread = thread,
                             .target = {msg.logger_name.data(), msg.logger_name.size()},
                             .message = message});
        if (LineDestination* destination = destination_.load(std::memory_order_acquire)) {
            (*destination)(line);
        } else {
            write_to_stderr(line);
        }
    }
    void flush() override {}
    // The layout is fixed; spdlog's patterns do not apply.
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

    // Set once; the destination lives as long as the process.
    void send_to(LineDestination* destination) {
        destination_.store(destination, std::memory_order_release);
    }

private:
    static void write_to_stderr(std::string_view line) {
        while (!line.empty()) {
            const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
            if (written <= 0) return;
            line.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    std::atomic<LineDestination*> destination_{nullptr};
};

// Before the log file is set up only what a user must see passes.
LogFilter standard_error_filter() { return LogFilter{.fallback = Level::warn, .targets = {}}; }

struct Routing {
    std::mutex mutex;
    std::shared_ptr<LineSink> sink = std::make_shared<LineSink>();
    LogFilter filter = standard_error_filter();
    bool installed = false;
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
};

// Set by an exit handler that runs before spdlog's registry, a static of
// its own, is destroyed: a worker thread that logs while the process exits
// then makes its logger without that registry.
std::atomic<bool> exiting{false};

Routing& routing() {
    static Routing* const instance = [] {
        auto* made = new Routing;  // used by loggers until the process ends
        spdlog::details::registry::instance();  // made first, so it goes after the handler runs
        std::atexit([] { exiting.store(true, std::memory_order_release); });
        return made;
    }();
    return *instance;
}

// A logger of that name made elsewhere (a test's, say) is taken over: it
// gains our sink beside its own.
std::shared_ptr<spdlog::logger> made_logger(const std::string& name,
                                            const std::shared_ptr<LineSink>& sink) {
    if (exiting.load(std::memory_order_acquire)) return std::make_shared<spdlog::logger>(name, sink);
    if (auto existing = spdlog::get(name)) {
        existing->sinks().push_back(sink);
        return existing;
    }
    auto made = std::make_shared<spdlog::logger>(name, sink);
    try {
        spdlog::register_logger(made);
    } catch (const spdlog::spdlog_ex&) {
        // Registered by another caller meanwhile: ours still logs, unlisted.
    }
    return made;
}

}  // namespace

std::shared_ptr<spdlog::logger> logger(std::string_view target) {
    Routing& r = routing();
    const std::lock_guard lock(r.mutex);
    if (const auto found = r.loggers.find(target); found != r.loggers.end()) return found->second;
    const std::string name(target);
    auto made = made_logger(name, r.sink);
    made->set_level(r.filter.level_for(name));
    r.loggers.emplace(name, made);
    return made;
}

bool log_destination_installed() {
    Routing& r = routing();
    const std::lock_guard lock(r.mutex);
    return r.installed;
}

namespace detail {

bool install_log_destination(LogWriter writer, LogFilter filter) {
    auto kept = std::make_shared<LogWriter>(std::move(writer));
    return install_line_destination([kept](std::string_view line) { kept->write(line); },
                                    std::move(filter));
}

bool install_line_destination(LineDestination destination, LogFilter filter) {
    Routing& r = routing();
    const std::lock_guard lock(r.mutex);
    if (r.installed) return false;
    r.installed = true;
    r.filter = std::move(filter);
    for (const auto& [name, made] : r.loggers) made->set_level(r.filter.level_for(name));
    // Kept for the life of the process: loggers may write until it ends.
    r.sink->send_to(new LineDestination(std::move(destination)));
    return true;
}

}  // namespace detail

}  // namespace harvel::logging
