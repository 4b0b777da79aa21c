// Renames that never replace unless allowed (renameat2, else a hard link),
// retried while access is denied, and a free name taken when one is needed.

#include "engine/transfer/finish.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

#include "engine/async/blocking_pool.h"
#include "engine/naming/destination.h"
#include "engine/naming/unicode_text.h"
#include "engine/state/kept_sidecars.h"
#include "engine/state/sidecar_paths.h"
#include "engine/texts.h"
#include "engine/transfer/part_file.h"
#include "i18n/tr.h"

namespace harvel::engine {

namespace {

using i18n::IoError;
using RenameResult = std::expected<void, IoError>;

constexpr int rename_retries = 7;
constexpr auto first_retry_wait = std::chrono::milliseconds(10);
constexpr auto longest_retry_wait = std::chrono::milliseconds(200);
// Each collision means another program took the free name we picked between
// the look and the rename; this many in a row is no longer a coincidence.
constexpr int free_name_attempts = 100;
// A connection told to finish can still hold the file for a moment, its
// writer released on its own thread after the last write: the finish waits
// this long for it to let go before it calls the file still in use. With
// hundreds of downloads running on a busy machine that took over a second.
constexpr auto let_go_wait = std::chrono::seconds(10);
constexpr auto let_go_step = std::chrono::milliseconds(5);

RenameResult errno_result(int result) {
    if (result == 0) return {};
    return std::unexpected(IoError::from_errno(errno));
}

RenameResult rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    return errno_result(::rename(from.c_str(), to.c_str()));
}

// For file systems whose rename cannot refuse to replace: a hard link
// refuses an existing name just as well, and where there are no hard links
// either, looking first is the best that is left.
RenameResult move_without_rename_flag(const std::filesystem::path& from,
                                      const std::filesystem::path& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return {};
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EXDEV)
        return std::unexpected(IoError::from_errno(errno));
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) return std::unexpected(IoError::from_errno(EEXIST));
    return rename_replacing(from, to);
}

RenameResult rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno == EINVAL || errno == ENOSYS) return move_without_rename_flag(from, to);
    return std::unexpected(IoError::from_errno(errno));
}

bool is_access_denied(const IoError& error) {
    return error.code == std::errc::permission_denied ||
           error.code == std::errc::operation_not_permitted;
}

bool is_taken(const IoError& error) { return error.code == std::errc::file_exists; }

enum class Found : std::uint8_t { Nothing, File, Folder };

Found what_is_at(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return Found::Nothing;
    // A link to a folder counts as a folder: it is never replaced.
    struct stat target {};
    if (S_ISDIR(info.st_mode) || (::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)))
        return Found::Folder;
    return Found::File;
}

std::expected<std::filesystem::path, IoError> move_to_free_name(
    const std::filesystem::path& part, const std::filesystem::path& destination) {
    IoError last{};
    for (int attempt = 0; attempt < free_name_attempts; ++attempt) {
        const std::filesystem::path target = free_name_for(destination);
        auto moved = rename_with_retry(part, target, RenameMode::NoReplace);
        if (moved) return target;
        if (!is_taken(moved.error())) return std::unexpected(moved.error());
        last = moved.error();
    }
    return std::unexpected(last);
}

std::expected<std::filesystem::path, IoError> move_into_place(
    DownloadShared& shared, const std::filesystem::path& part,
    const std::filesystem::path& destination, bool may_replace) {
    const Found found = what_is_at(destination);
    if (found == Found::Nothing) {
        auto moved = rename_with_retry(part, destination,
                                       may_replace ? RenameMode::Replace : RenameMode::NoReplace);
        if (moved) return destination;
        // Something appeared at the destination since we looked.
        if (!is_taken(moved.error())) return std::unexpected(moved.error());
        return move_to_free_name(part, destination);
    }
    if (!may_replace || found == Found::Folder) return move_to_free_name(part, destination);

    auto replaced = rename_with_retry(part, destination, RenameMode::Replace);
    if (replaced) {
        shared.log_line(i18n::format_named(i18n::tr("Replaced the file that was at {path}"),
                                           {{"path", destination.string()}}));
        return destination;
    }
    const std::filesystem::path target = free_name_for(destination);
    shared.log_line(i18n::format_named(i18n::tr("Could not replace {path} ({error}): saved as {saved}"),
                                       {{"path", destination.string()},
                                        {"error", strip_os_error(replaced.error().text)},
                                        {"saved", target.string()}}));
    auto moved = rename_with_retry(part, target, RenameMode::NoReplace);
    if (moved) return target;
    if (!is_taken(moved.error())) return std::unexpected(moved.error());
    return move_to_free_name(part, destination);
}

DownloadError still_in_use(const std::filesystem::path& part) {
    return DownloadError::Disk{
        std::make_shared<const IoError>(IoError{
            std::make_error_code(std::errc::device_or_resource_busy), "part file still in use"}),
        part};
}

}  // namespace

std::expected<void, IoError> rename_with_retry(const std::filesystem::path& from,
                                               const std::filesystem::path& to, RenameMode mode) {
    auto wait = first_retry_wait;
    for (int retry = 0;; ++retry) {
        auto renamed =
            mode == RenameMode::Replace ? rename_replacing(from, to) : rename_no_replace(from, to);
        if (renamed || !is_access_denied(renamed.error()) || retry == rename_retries)
            return renamed;
        std::this_thread::sleep_for(wait);
        wait = std::min(wait * 2, longest_retry_wait);
    }
}

std::filesystem::path free_name_for(const std::filesystem::path& destination) {
    std::filesystem::path folder = destination.parent_path();
    if (folder.empty()) folder = ".";
    std::string name = destination.filename().string();
    if (name.empty() || !is_valid_utf8(name)) name = "download";
    return free_name_in(folder, name);
}

std::expected<Finished, DownloadError> finish_part_file_now(
    DownloadShared& shared, std::shared_ptr<PartFile> file,
    const std::filesystem::path& destination, std::uint64_t size,
    std::optional<std::chrono::system_clock::time_point> file_time, bool may_replace) {
    shared.finish_all_connections();
    shared.set_status(DownloadStatus::Finishing);

    const auto given_up = std::chrono::steady_clock::now() + let_go_wait;
    while (file && file.use_count() != 1 && std::chrono::steady_clock::now() < given_up) {
        std::this_thread::sleep_for(let_go_step);
    }
    if (!file || file.use_count() != 1) return std::unexpected(still_in_use(part_path(destination)));
    if (auto sized = file->set_len(size); !sized)
        return std::unexpected(DownloadError::from_io(sized.error(), file->path()));
    // A file grown with ftruncate is sparse by itself and needs no mark
    // cleared; its holes are filled by now.
    if (auto synced = file->sync_data(); !synced)
        return std::unexpected(DownloadError::from_io(synced.error(), file->path()));
    if (file_time) (void)file->set_times(*file_time);
    file.reset();

    auto moved = move_into_place(shared, part_path(destination), destination, may_replace);
    if (!moved) return std::unexpected(DownloadError::from_io(moved.error(), destination));

    // A sidecar kept beside another name would call that stranger's file
    // finished on a resume.
    if (!take_kept_sidecar(destination) || *moved != destination) {
        std::error_code ignored;
        std::filesystem::remove(state_path(destination), ignored);
    }
    return Finished{std::move(*moved), size};
}

asio::awaitable<std::expected<Finished, DownloadError>> finish_part_file(
    std::shared_ptr<DownloadShared> shared, std::shared_ptr<PartFile> file,
    std::filesystem::path destination, std::uint64_t size,
    std::optional<std::chrono::system_clock::time_point> file_time, bool may_replace) {
    auto job = [shared = std::move(shared), file = std::move(file),
                destination = std::move(destination), size, file_time, may_replace]() mutable {
        return finish_part_file_now(*shared, std::move(file), destination, size, file_time,
                                    may_replace);
    };
    co_return co_await run_blocking(std::move(job));
}

}  // namespace harvel::engine
