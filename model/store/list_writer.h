#pragma once
// Writing the list file on the "list saver" thread: the previous content
// goes to the backups, then the new bytes replace the file through the
// private atomic save (0600, flushed, renamed, the folder flushed). Each
// backup is a hard link to the previous file itself, made under a temporary
// name and renamed over the backup, so a process killed at any moment
// leaves every backup whole. A list file that is a symbolic link is written
// in its target's folder and stays a link; the backups stay beside the link.

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <string_view>

#include "i18n/atomic_save.h"
#include "i18n/io_error.h"
#include "model/store/detail/whole_file.h"

namespace harvel::model::store {

// downloads.json.1.bak is renewed from the previous content at most this often.
inline constexpr std::chrono::seconds backup_renewal_interval{600};

// Test seams: `pause` runs between the write's steps and before each of
// the atomic save's file operations, which `fs` performs when given.
struct WriteSeams {
    std::function<void()> pause;
    i18n::SaveFs* fs = nullptr;
};

std::expected<void, i18n::IoError> write_list(const std::filesystem::path& path, std::string_view bytes);
// The content is written as it comes, part by part, into the new file.
std::expected<void, i18n::IoError> write_list(const std::filesystem::path& path, const i18n::SaveContent& content,
                                              const WriteSeams& seams = {});

// After a start that found no list in any file, the backups that may be the
// last good lists are kept: downloads.json.1.bak and .2.bak are not rotated
// for `path` in this process (a missing .1.bak is still made).
void hold_backup_rotation(const std::filesystem::path& path);

// The file at `path` read as a list when it stood as `identity`: while it
// still stands so, the next write takes it for a list without reading it
// all again, as it does with the file it wrote last.
void remember_read_list(const std::filesystem::path& path, const detail::FileIdentity& identity);

}  // namespace harvel::model::store
