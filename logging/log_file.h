#pragma once
// One log name's files in the data folder's `logs` folder: `<name>.log`,
// appended to across runs, and `<name>.1.log` (the newest) to `<name>.3.log`.
// The current file is rotated before a chunk would take it past 2 MiB, so a
// file grows beyond that only by one chunk larger than that by itself.
// Only the log's own thread holds a LogFile.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace harvel::logging {

inline constexpr std::uint64_t log_rotate_bytes = 2 * 1024 * 1024;
// Older files kept beside the current one.
inline constexpr int kept_log_files = 3;

std::filesystem::path log_file_path(const std::filesystem::path& logs_folder,
                                    std::string_view name);
std::filesystem::path rotated_log_path(const std::filesystem::path& logs_folder,
                                       std::string_view name, int n);

// Creates the logs folder (0700, as its files hold addresses and paths)
// with every missing parent.
std::expected<void, std::error_code> make_logs_folder(const std::filesystem::path& logs_folder);

class LogFile {
public:
    // `<name>.log` opened for appending (created 0600), its present length
    // counted towards the rotation.
    static std::expected<LogFile, std::error_code> open(std::filesystem::path logs_folder,
                                                        std::string name);

    LogFile(LogFile&& other) noexcept;
    LogFile& operator=(LogFile&& other) noexcept;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile();

    // Rotates first when the chunk would take the file past the limit. A
    // failed write is dropped and not counted; after a failed reopen every
    // chunk is dropped.
    void write_chunk(std::string_view bytes);

    bool is_open() const { return fd_ >= 0; }
    std::uint64_t written() const { return written_; }

private:
    LogFile(std::filesystem::path logs_folder, std::string name, int fd, std::uint64_t written)
        : folder_(std::move(logs_folder)), name_(std::move(name)), fd_(fd), written_(written) {}
    void rotate();
    void close();

    std::filesystem::path folder_;
    std::string name_;
    int fd_ = -1;
    std::uint64_t written_ = 0;
};

}  // namespace harvel::logging
