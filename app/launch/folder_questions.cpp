#include "app/launch/folder_questions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "app/launch/own_folders.h"
#include "i18n/format_named.h"
#include "i18n/io_error.h"
#include "i18n/tr.h"

namespace harvel::app::launch {

namespace {

namespace fs = std::filesystem;

// A trailing separator leaves an empty last element; components decide.
fs::path without_trailing_separator(const fs::path& path) {
    return !path.has_filename() && path.has_relative_path() ? path.parent_path() : path;
}

bool is_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// A file made and removed again: an unnamed one where the file system has
// them, else one under a name no download takes.
bool takes_new_file(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    const fs::path probe = folder / (".harvel-write-check-" + std::to_string(std::random_device{}()));
    fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// The deepest part of `path` that is there: where making folders stopped.
fs::path existing_part(const fs::path& path) {
    std::error_code error;
    fs::path part = without_trailing_separator(path);
    while (!part.empty() && !fs::exists(fs::symlink_status(part, error)) && part.has_relative_path())
        part = part.parent_path();
    return part.empty() ? fs::path(".") : part;
}

// Why `path` could not be made, in words, naming the place that refused.
std::string folder_failure(const fs::path& path, std::error_code error) {
    const fs::path place = existing_part(path);
    const std::string shown = place.string();
    if (!is_folder(place))
        return i18n::format_named(i18n::tr("{place} is a file, not a folder"), {{"place", shown}});
    switch (i18n::io_kind(error)) {
    case i18n::IoKind::PermissionDenied:
        return i18n::format_named(i18n::tr("this user may not make folders in {place}"), {{"place", shown}});
    case i18n::IoKind::ReadOnlyFileSystem:
        return i18n::format_named(i18n::tr("{place} is on a disk that is read-only"), {{"place", shown}});
    case i18n::IoKind::StorageFull:
        return i18n::format_named(i18n::tr("the disk holding {place} is full"), {{"place", shown}});
    default:
        return i18n::format_named(i18n::tr("no folder could be made in {place}: {reason}"),
                                  {{"place", shown}, {"reason", error.message()}});
    }
}

}  // namespace

bool FolderQuestion::operator==(const FolderQuestion& other) const {
    return without_trailing_separator(path) == without_trailing_separator(other.path);
}

FolderSlot new_folder_slot() { return AnswerSlot<FolderQuestion, bool>::make_empty(); }

TargetFolderSlot new_target_folder_slot() { return AnswerSlot<FolderQuestion, TargetFolder>::make_empty(); }

TargetFolder target_folder_work(const FolderQuestion& question) {
    if (question.path.empty()) return TargetFolder::ready;
    if (!is_folder(question.path)) {
        // The program's own folders are made without a question; one that
        // cannot be made is asked about, and the question tells why.
        std::error_code error;
        if (!is_own_download_folder(question.path) || !fs::create_directories(question.path, error) || error)
            return TargetFolder::missing;
    }
    return takes_new_file(question.path) ? TargetFolder::ready : TargetFolder::not_writable;
}

bool save_as_folder_work(const FolderQuestion& question) { return is_folder(question.path); }

std::optional<std::string> create_folder_work(const FolderQuestion& question) {
    std::error_code error;
    fs::create_directories(question.path, error);
    if (error) return folder_failure(question.path, error);
    return std::nullopt;
}

}  // namespace harvel::app::launch
