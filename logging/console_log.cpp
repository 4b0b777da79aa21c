// The command line's destination: each line to the console and, under one
// lock so lines never interleave, appended whole to the user's log file.

#include "logging/console_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

namespace harvel::logging {
namespace {

constexpr mode_t log_file_mode = 0600;

// Without QRV_LOG the console shows what it showed before the log was set
// up: warnings, and the lines of the few components that tell a command-line
// user what they did (their own loggers wrote those to standard error).
LogFilter console_filter() {
    return environment_log_filter(
        LogFilter{.fallback = Level::warn,
                  .targets = {{.target = "qrv_app", .level = Level::info},
                              {.target = "qrv_ipc", .level = Level::info}}});
}

class LogFileLines {
public:
    explicit LogFileLines(int fd) : fd_(fd) {}
    LogFileLines(const LogFileLines&) = delete;
    LogFileLines& operator=(const LogFileLines&) = delete;
    ~LogFileLines() { ::close(fd_); }

    void write(std::string_view line) {
        const std::lock_guard lock(mutex_);
        while (!line.empty()) {
            const ssize_t written = ::write(fd_, line.data(), line.size());
            if (written < 0 && errno == EINTR) continue;
            // A full or failing disk loses the line, never the download.
            if (written <= 0) return;
            line.remove_prefix(static_cast<std::size_t>(written));
        }
    }

private:
    std::mutex mutex_;
    const int fd_;
};

std::expected<std::shared_ptr<LogFileLines>, std::string> open_log_file(
    const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW,
                          log_file_mode);
    if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
    auto lines = std::make_shared<LogFileLines>(fd);
    // A file that was there already may be readable by others.
    if (::fchmod(fd, log_file_mode) != 0) return std::unexpected(std::string(std::strerror(errno)));
    return lines;
}

}  // namespace

std::expected<void, std::string> init_console_logging(
    LineDestination console, const std::optional<std::filesystem::path>& file) {
    std::shared_ptr<LogFileLines> lines;
    if (file) {
        auto opened = open_log_file(*file);
        if (!opened) return std::unexpected(std::move(opened.error()));
        lines = std::move(*opened);
    }
    auto destination = [console = std::move(console), lines](std::string_view line) {
        console(line);
        if (lines) lines->write(line);
    };
    detail::install_line_destination(std::move(destination), console_filter());
    return {};
}

}  // namespace harvel::logging
