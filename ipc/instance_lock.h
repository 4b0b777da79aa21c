#pragma once
// The single-instance lock: an exclusive, non-waiting flock on
// "instance.lock" in the data folder, held for as long as the returned
// handle lives. The descriptor is close-on-exec, so a child never keeps a
// dead program's lock.

#include <filesystem>
#include <expected>
#include <string_view>
#include <system_error>

namespace harvel::ipc {

class InstanceLock {
public:
    explicit InstanceLock(int handle) : handle_(handle) {}
    InstanceLock(InstanceLock&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

private:
    int handle_;
};

// The lock file's name in the data folder.
inline constexpr std::string_view lock_file_name = "instance.lock";

// Why no lock was taken: another process holds it (`error` empty), or the
// folder or the lock file could not be made or opened.
struct LockRefused {
    std::error_code error;

    bool held() const { return !error; }
};

using LockResult = std::expected<InstanceLock, LockRefused>;

// In the data folder; without one, ENOENT.
LockResult acquire_instance_lock();
// The same in a given folder.
LockResult acquire_instance_lock_in(const std::filesystem::path& folder);

}  // namespace harvel::ipc
