#pragma once
// Between the threads that log and the one thread that writes a log file: a
// logging thread only copies its line into the queue, the log's thread
// alone touches the file. The queue holds at most 16 MiB of lines: a disk
// slower than that drops lines rather than letting memory grow, and once
// the writer has caught up it writes how many were lost.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace harvel::logging {

inline constexpr std::size_t log_queue_bytes = 16 * 1024 * 1024;

namespace detail {
struct LogChannel;
}

struct LogWriterOptions {
    // The whole line that reports `dropped` lost lines; by default the bare
    // text "log: {n} lines dropped (the disk was too slow)".
    std::function<std::string(std::uint64_t dropped)> dropped_line;
    // Runs on the log's thread before each chunk is written: where a test
    // holds the disk back.
    std::function<void()> before_write;
};

// "log: {n} lines dropped (the disk was too slow)".
std::string dropped_lines_text(std::uint64_t dropped);

// A sending end of one log's queue. Copies share the queue; the log's
// thread ends once every copy is gone and every queued line is written.
class LogWriter {
public:
    LogWriter(const LogWriter& other);
    LogWriter& operator=(const LogWriter& other);
    LogWriter(LogWriter&& other) noexcept = default;
    LogWriter& operator=(LogWriter&& other) noexcept;
    ~LogWriter();

    // Queues a copy of `bytes` as one chunk, or counts it as dropped when the
    // queue is full. False when the log's thread is gone.
    bool write(std::string_view bytes);
    // True once every chunk queued before the call is written, if that
    // happens within `limit`.
    bool flush_within(std::chrono::milliseconds limit);

private:
    friend std::expected<LogWriter, std::error_code> open_log_writer(const std::filesystem::path&,
                                                                     std::string_view,
                                                                     LogWriterOptions);
    explicit LogWriter(std::shared_ptr<detail::LogChannel> channel);
    void release();

    std::shared_ptr<detail::LogChannel> channel_;
};

// Creates the logs folder, opens `<name>.log` and starts the thread
// "<name> log" that writes it. The thread is never joined.
std::expected<LogWriter, std::error_code> open_log_writer(const std::filesystem::path& logs_folder,
                                                          std::string_view name,
                                                          LogWriterOptions options = {});

}  // namespace harvel::logging
