/*
 * Sets up a process's file log once and lets exit paths wait for it. init_logging opens the
 * writer, keeps one copy behind flush_handle and hands the other to the loggers; flush_log reads
 * that handle without taking the setup lock.
 */
#include "logging/init_logging.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "logging/line_layout.h"
#include "logging/logger.h"

namespace harvel::logging {
namespace {

// Where the log's own line about lost lines comes from.
constexpr std::string_view log_target = "qrv::log";

std::atomic<LogWriter*> flush_handle{nullptr};

LogFilter chosen_filter() { return environment_log_filter(builtin_log_filter()); }

std::string dropped_line(std::uint64_t dropped) {
    // LineParts holds views, so both strings must live until the line is formatted.
    const std::string message = dropped_lines_text(dropped);
    const std::string thread = current_thread_label();
    return format_log_line({.time = std::chrono::system_clock::now(),
                            .level = Level::warn,
                            .thread = thread,
                            .target = log_target,
                            .message = message});
}

}  // namespace

bool init_logging(const std::filesystem::path& data_folder, std::string_view log_name) {
    static std::mutex setting_up;
    const std::lock_guard lock(setting_up);
    // A failed open leaves flush_handle null, so a later call may try again.
    if (flush_handle.load() != nullptr) return false;
    auto writer = open_log_writer(data_folder / "logs", log_name,
                                  {.dropped_line = dropped_line, .before_write = {}});
    if (!writer) return false;
    // The copy must come before the move below, and storing it before the install lets flush_log
    // reach the writer as soon as loggers use it.
    flush_handle.store(new LogWriter(*writer));  // kept for the life of the process
    return detail::install_log_destination(std::move(*writer), chosen_filter());
}

bool flush_log(std::chrono::milliseconds limit) {
    LogWriter* const handle = flush_handle.load();
    return handle == nullptr || handle->flush_within(limit);
}

}  // namespace harvel::logging
