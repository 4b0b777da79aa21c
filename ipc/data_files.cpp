// The data folder tightened at start; files replaced through the private
// atomic save.

#include "ipc/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "i18n/atomic_save.h"

namespace harvel::ipc {

namespace {

// Group and other bits off, the owner's kept.
bool tighten(const std::filesystem::path& path, const struct stat& info, std::vector<std::filesystem::path>& changed) {
    if (info.st_uid != ::geteuid() || (info.st_mode & 077) == 0) return false;
    // chmod follows links, so `info` must come from lstat: a link is then neither folder nor
    // regular file and stops here, before its target could be changed.
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return false;
    // 0755 becomes 0700 and 0644 becomes 0600; the set-id and sticky bits stay too.
    if (::chmod(path.c_str(), info.st_mode & 07700) != 0) return false;
    changed.push_back(path);
    return true;
}

}  // namespace

std::vector<std::filesystem::path> tighten_private_folder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> changed;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return changed;
    // The top folder goes first, which shuts other users out before the walk through its entries
    // begins.
    tighten(folder, info, changed);
    std::error_code error;
    // Linked folders are not entered by default. An error ends the walk, and the paths changed so
    // far are still returned.
    for (std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        // An entry may vanish after it was listed; it is skipped and the walk goes on.
        if (::lstat(it->path().c_str(), &info) != 0) continue;
        tighten(it->path(), info, changed);
    }
    return changed;
}

std::expected<void, i18n::IoError> write_atomic(const std::filesystem::path& path,
                                                std::string_view bytes) {
    return i18n::atomic_write_with(i18n::FileAccess::Private, path, bytes);
}

}  // namespace harvel::ipc
