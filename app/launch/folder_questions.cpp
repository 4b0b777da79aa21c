#include "app/launch/folder_questions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "app/launch/own_folders.h"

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
    // The number names the failure where the words differ by language.
    if (error) return error.message() + " (os error " + std::to_string(error.value()) + ")";
    return std::nullopt;
}

}  // namespace harvel::app::launch
