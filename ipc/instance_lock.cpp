// The lock taken again when the locked file is no longer the one at the path
// (someone unlinked it and made another), up to eight times.

#include "ipc/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ipc/data_dir.h"
#include "ipc/data_files.h"

namespace harvel::ipc {

namespace {

// Anyone who may write the folder can unlink a locked file and make a new
// one; a lock on the unlinked file is worth nothing, so the open is tried
// again, a few times.
constexpr int lock_attempts = 8;

bool same_file(int handle, const std::filesystem::path& path) {
    struct stat held {};
    struct stat named {};
    if (::fstat(handle, &held) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (handle_ >= 0) ::close(handle_);
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (handle_ >= 0) ::close(handle_);
}

LockResult acquire_instance_lock_in(const std::filesystem::path& folder) {
    if (auto made = create_private_folders(folder); !made) return std::unexpected(LockRefused{made.error().code});
    const std::filesystem::path path = folder / lock_file_name;
    for (int attempt = 0; attempt < lock_attempts; ++attempt) {
        const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (handle < 0) return std::unexpected(LockRefused{std::error_code(errno, std::generic_category())});
        if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(handle);
            if (error == EWOULDBLOCK) return std::unexpected(LockRefused{});
            return std::unexpected(LockRefused{std::error_code(error, std::generic_category())});
        }
        if (same_file(handle, path)) return InstanceLock(handle);
        ::close(handle);
    }
    // Someone keeps putting new files in its place: as good as held.
    return std::unexpected(LockRefused{});
}

LockResult acquire_instance_lock() {
    auto folder = data_dir();
    if (!folder) return std::unexpected(LockRefused{std::make_error_code(std::errc::no_such_file_or_directory)});
    return acquire_instance_lock_in(*folder);
}

}  // namespace harvel::ipc
