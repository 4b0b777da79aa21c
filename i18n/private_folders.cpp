/*
 * Walks the path from its front, so each parent exists before its child is made. It tries mkdir
 * first and looks only after a failure, so a folder another process has just made is accepted.
 */
#include "i18n/private_folders.h"

#include <sys/stat.h>

#include <cerrno>

namespace harvel::i18n {

namespace {

constexpr mode_t private_folder_mode = 0700;

}  // namespace

std::expected<void, IoError> create_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path walked;
    for (const auto& part : folder) {
        walked /= part;
        if (part.empty() || part == "/" || part == "." || part == "..") continue;
        if (::mkdir(walked.c_str(), private_folder_mode) == 0) continue;
        // Saved at once, because the stat below may overwrite errno.
        const int err = errno;
        struct stat info {};
        if (err == EEXIST && ::stat(walked.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        return std::unexpected(IoError::from_errno(err == EEXIST ? ENOTDIR : err));
    }
    return {};
}

}  // namespace harvel::i18n
