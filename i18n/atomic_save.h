#pragma once
// Replacing a whole file so that no reader ever sees it half written: the
// bytes go into a temporary file beside the target, are flushed to disk, and
// a rename moves them over the target. A failed save leaves the previous file
// exactly as it was.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "i18n/io_error.h"

namespace harvel::i18n {

using SaveResult = std::expected<void, IoError>;

// A save's content handed over part by part, so that a large file can pass
// through a small buffer instead of being made whole first: the content
// calls the part writer for each part in order and returns the first
// failure it gets from it.
using SavePart = std::function<SaveResult(std::string_view)>;
using SaveContent = std::function<SaveResult(const SavePart&)>;

// Bytes already made, as one part; they must outlive the content.
inline SaveContent whole_content(std::string_view bytes) {
    return [bytes](const SavePart& put) { return put(bytes); };
}

// Who may read the saved file. Private files (tokens, keys, the list file)
// are created 0600, shared ones 0644; the umask may narrow both.
enum class FileAccess : std::uint8_t { Private, Shared };

// Every file operation of the save goes through this layer, so that tests
// can make any single step fail.
class SaveFs {
public:
    virtual ~SaveFs() = default;
    // Creates a file that must not exist yet; a symbolic link at the path
    // counts as existing and is never followed.
    virtual std::expected<int, IoError> create_new(const std::filesystem::path& path,
                                                   FileAccess access) = 0;
    virtual std::expected<std::size_t, IoError> write(int handle, std::string_view bytes) = 0;
    virtual SaveResult sync_all(int handle) = 0;
    virtual void close(int handle) = 0;
    // Replaces whatever is at `to`, a symbolic link included (the link
    // itself is replaced, not the file it points to).
    virtual SaveResult rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual SaveResult remove_file(const std::filesystem::path& path) = 0;
    virtual SaveResult sync_dir(const std::filesystem::path& folder) = 0;
};

class SystemFs : public SaveFs {
public:
    std::expected<int, IoError> create_new(const std::filesystem::path& path,
                                           FileAccess access) override;
    std::expected<std::size_t, IoError> write(int handle, std::string_view bytes) override;
    SaveResult sync_all(int handle) override;
    void close(int handle) override;
    SaveResult rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    SaveResult remove_file(const std::filesystem::path& path) override;
    SaveResult sync_dir(const std::filesystem::path& folder) override;
};

inline constexpr std::uint64_t save_first_wait_ms = 10;
inline constexpr std::uint32_t save_retries = 7;
inline constexpr std::uint64_t retry_wait_cap_ms = 200;
inline constexpr int temp_name_tries = 8;
inline constexpr std::size_t temp_name_kept_chars = 64;

// A shared (0644) file; what the engine's sidecars and the tools' records use.
SaveResult atomic_write(const std::filesystem::path& path, std::string_view bytes);
SaveResult atomic_write_with(FileAccess access, const std::filesystem::path& path,
                             std::string_view bytes);

// `bytes` may hold any bytes, not only text.
SaveResult atomic_save(SaveFs& fs, std::uint64_t first_wait_ms, std::uint32_t retries,
                       const std::filesystem::path& path, FileAccess access,
                       std::string_view bytes);
SaveResult atomic_save(SaveFs& fs, std::uint64_t first_wait_ms, std::uint32_t retries,
                       const std::filesystem::path& path, FileAccess access,
                       const SaveContent& content);

void sleep_ms(std::uint64_t ms);

// Runs `operation` until it succeeds, fails with an error that is not
// retryable, or the retries are used up; waits first_wait_ms (at most 200 ms)
// before the first retry and doubles the wait up to 200 ms after each.
SaveResult retry_with_backoff(std::uint64_t first_wait_ms, std::uint32_t retries,
                              const std::function<SaveResult()>& operation,
                              const std::function<void(std::uint64_t)>& sleep = sleep_ms);

// A target that another process holds busy is worth another try.
bool is_retryable(const IoError& error);

// ".{first 64 characters of the name}.{pid}-{counter}.weft_tmp", cut further
// at a character boundary so that it never exceeds 255 bytes. Each call takes
// the next value of one process-wide counter.
std::string temp_file_name(std::string_view file_name);

// A path as text for messages: bytes that are not UTF-8 become U+FFFD.
std::string display_path(const std::filesystem::path& path);

}  // namespace harvel::i18n
