#include "extract/safe/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace harvel::extract {

std::expected<OwnedFd, int> open_beneath(int folder, const char* name, int flags, mode_t mode) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC | O_NOFOLLOW);
    // openat2 refuses a mode without O_CREAT or O_TMPFILE.
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
    for (;;) {
        const long fd = ::syscall(SYS_openat2, folder, name, &how, sizeof how);
        if (fd >= 0) return OwnedFd(static_cast<int>(fd));
        // EAGAIN: a rename elsewhere on the system raced the lookup.
        if (errno != EINTR && errno != EAGAIN) return std::unexpected(errno);
    }
}

std::expected<OwnedFd, int> enter_folder(int folder, const char* name) {
    // Folders get 0777 less the umask, as any other program's would; a name
    // that exists is left as it is and judged by the open.
    if (::mkdirat(folder, name, 0777) != 0 && errno != EEXIST) return std::unexpected(errno);
    auto opened = open_beneath(folder, name, O_RDONLY | O_DIRECTORY);
    // A symbolic link with O_NOFOLLOW|O_DIRECTORY is ENOTDIR on some paths.
    if (!opened && opened.error() == ENOTDIR) {
        struct stat own {};
        if (::fstatat(folder, name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode))
            return std::unexpected(ELOOP);
    }
    return opened;
}

bool is_link_refusal(int error) { return error == ELOOP || error == EXDEV; }

}  // namespace harvel::extract
