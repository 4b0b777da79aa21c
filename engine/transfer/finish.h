#pragma once
// The last step of a download: the part file gets its final length, is
// flushed, takes the server's time when asked, and moves to the destination
// or, when that must not be replaced, to a free name beside it.

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/download.h"
#include "engine/error.h"
#include "i18n/io_error.h"

namespace harvel::engine {

class PartFile;

// Moves the part file of `destination` into place and removes its sidecar,
// unless its caller keeps it (kept_sidecars.h) and the file took that name.
// `file` must be the last reference to the part file: every writer has
// ended. The file work runs on the blocking pool.
asio::awaitable<std::expected<Finished, DownloadError>> finish_part_file(
    std::shared_ptr<DownloadShared> shared, std::shared_ptr<PartFile> file,
    std::filesystem::path destination, std::uint64_t size,
    std::optional<std::chrono::system_clock::time_point> file_time, bool may_replace);

// The same, blocking, for callers already on a blocking thread.
std::expected<Finished, DownloadError> finish_part_file_now(
    DownloadShared& shared, std::shared_ptr<PartFile> file,
    const std::filesystem::path& destination, std::uint64_t size,
    std::optional<std::chrono::system_clock::time_point> file_time, bool may_replace);

enum class RenameMode : std::uint8_t {
    Replace,    // whatever file is at the target is replaced
    NoReplace,  // an existing target is EEXIST, checked by the rename itself
};

// Renames, retrying while the target is briefly locked against us (access
// denied): 10 ms, doubling up to 200 ms, at most 7 retries.
std::expected<void, i18n::IoError> rename_with_retry(const std::filesystem::path& from,
                                                     const std::filesystem::path& to,
                                                     RenameMode mode);

// A free name beside `destination` (its folder, "." when it has none; its
// name, "download" when it has none or is not valid text).
std::filesystem::path free_name_for(const std::filesystem::path& destination);

}  // namespace harvel::engine
