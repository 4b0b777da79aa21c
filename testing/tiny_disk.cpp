// unshare, the identity map a user namespace needs before it may mount,
// mounts made private so none reaches the system's, then the tmpfs.

#include "testing/tiny_disk.h"

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace harvel::testing {

namespace {

// Puts a tmpfs on a freshly made folder and ties both to a TinyDisk, whose destructor undoes them.
// The namespaces entered on the way are not undone and stay with the process. Failures travel up
// as text taken from errno, so the text must be built before another call can change it.
std::string failed(const std::string& what) { return what + ": " + std::strerror(errno); }

bool write_text(const char* path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    // The kernel judges the text when it is written, so flush before testing the stream.
    file.flush();
    return static_cast<bool>(file);
}

std::size_t thread_count() {
    std::error_code error;
    // Stays 0 when the folder cannot be opened, which mount() refuses too.
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++count;
    }
    return count;
}

// Root gets a mount namespace alone; anyone else becomes root of a user
// namespace of their own first, which may then mount a tmpfs.
std::expected<void, std::string> own_namespaces() {
    // After a mapping this is 0, so a later mount() takes the root branch.
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return std::unexpected(failed("unshare(CLONE_NEWNS)"));
    } else {
        // Read before unshare, after which the ids are unmapped. User 1000 writes "0 1000 1".
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::unexpected(failed("unshare(CLONE_NEWUSER | CLONE_NEWNS)"));
        // An unprivileged process may write gid_map only after denying setgroups.
        if (!write_text("/proc/self/setgroups", "deny") ||
            !write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return std::unexpected("cannot map the user into its namespace");
        }
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::unexpected(failed("making the mounts private"));
    return {};
}

}  // namespace

std::expected<TinyDisk, std::string> TinyDisk::mount(std::uint64_t bytes) {
    // unshare refuses a new user namespace to a threaded process.
    if (thread_count() != 1) return std::unexpected("the process already runs other threads");
    std::string folder = (std::filesystem::temp_directory_path() / "harvel-disk-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return std::unexpected(failed("mkdtemp"));
    // Callers build the reason first, so rmdir cannot disturb its errno.
    const auto give_up = [&](std::string reason) {
        ::rmdir(folder.c_str());
        return std::unexpected(std::move(reason));
    };
    if (auto owned = own_namespaces(); !owned) return give_up(owned.error());
    const std::string size = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0)
        return give_up(failed("mounting a tmpfs"));
    return TinyDisk(folder);
}

TinyDisk::TinyDisk(TinyDisk&& other) noexcept : path_(std::move(other.path_)) {
    // An empty path tells the destructor there is nothing to unmount.
    other.path_.clear();
}

TinyDisk::~TinyDisk() {
    if (path_.empty()) return;
    ::umount2(path_.c_str(), MNT_DETACH);
    ::rmdir(path_.c_str());
}

}  // namespace harvel::testing
