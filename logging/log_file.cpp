/*
 * Appends chunks of log text to one file and shifts older files aside when it grows too long.
 * write_chunk adds the chunk's size to the running length, calls rotate when the sum passes the
 * limit, then writes through the descriptor. An fd_ of -1 marks a file that is closed, moved from
 * or failed to reopen. LogFile::open creates the file but not its folder, so make_logs_folder has
 * to come first where the folder may be missing.
 */
#include "logging/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace harvel::logging {
namespace {

constexpr mode_t private_folder_mode = 0700;
constexpr mode_t private_file_mode = 0600;

std::expected<int, std::error_code> open_for_appending(const std::filesystem::path& path) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link; O_APPEND
    // puts each write at the file's end.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                          private_file_mode);
    if (fd < 0) return std::unexpected(std::error_code(errno, std::system_category()));
    return fd;
}

bool write_all(int fd, std::string_view bytes) {
    // One write may take only part of the bytes, so the loop goes on with the rest.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::filesystem::path log_file_path(const std::filesystem::path& logs_folder,
                                    std::string_view name) {
    return logs_folder / (std::string(name) + ".log");
}

std::filesystem::path rotated_log_path(const std::filesystem::path& logs_folder,
                                       std::string_view name, int n) {
    return logs_folder / (std::string(name) + "." + std::to_string(n) + ".log");
}

std::expected<void, std::error_code> make_logs_folder(const std::filesystem::path& logs_folder) {
    std::filesystem::path made;
    // Builds the path part by part: /a/logs tries /, /a and /a/logs, and one already there passes
    // as EEXIST.
    for (const auto& part : logs_folder) {
        made /= part;
        if (::mkdir(made.c_str(), private_folder_mode) != 0 && errno != EEXIST) {
            return std::unexpected(std::error_code(errno, std::system_category()));
        }
    }
    // EEXIST also comes back for a plain file, so the result is checked to be a folder.
    std::error_code error;
    if (!std::filesystem::is_directory(logs_folder, error)) {
        return std::unexpected(error ? error : std::make_error_code(std::errc::not_a_directory));
    }
    return {};
}

std::expected<LogFile, std::error_code> LogFile::open(std::filesystem::path logs_folder,
                                                      std::string name) {
    auto fd = open_for_appending(log_file_path(logs_folder, name));
    if (!fd) return std::unexpected(fd.error());
    struct stat status {};
    const std::uint64_t length =
        ::fstat(*fd, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    return LogFile(std::move(logs_folder), std::move(name), *fd, length);
}

// The source is left with -1, so its destructor cannot close the descriptor this object now owns.
LogFile::LogFile(LogFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      written_(other.written_) {}

LogFile& LogFile::operator=(LogFile&& other) noexcept {
    if (this != &other) {
        close();
        folder_ = std::move(other.folder_);
        name_ = std::move(other.name_);
        fd_ = std::exchange(other.fd_, -1);
        written_ = other.written_;
    }
    return *this;
}

LogFile::~LogFile() { close(); }

void LogFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Moves the oldest first, because rename replaces its target: .2 goes to .3 (the old .3 is lost),
// .1 to .2, then the current file to .1.
void LogFile::rotate() {
    close();
    // Every rename may fail (a missing older file above all): the rest of
    // the rotation goes on regardless.
    for (int n = kept_log_files; n > 1; --n) {
        ::rename(rotated_log_path(folder_, name_, n - 1).c_str(),
                 rotated_log_path(folder_, name_, n).c_str());
    }
    ::rename(log_file_path(folder_, name_).c_str(), rotated_log_path(folder_, name_, 1).c_str());
    if (auto fd = open_for_appending(log_file_path(folder_, name_))) fd_ = *fd;
    written_ = 0;
}

void LogFile::write_chunk(std::string_view bytes) {
    // Reaching the limit exactly does not rotate: after 2097000 bytes a chunk of 152 still fits,
    // while one of 153 rotates first.
    if (written_ + bytes.size() > log_rotate_bytes) rotate();
    if (fd_ < 0) return;
    if (write_all(fd_, bytes)) written_ += bytes.size();
}

}  // namespace harvel::logging
