#pragma once
// The single-instance lock: an exclusive, non-waiting flock on
// "instance.lock" in the data folder, held for as long as the returned
// handle lives. The descriptor is close-on-exec, so a child never keeps a
// dead program's lock.

#include <filesystem>
#include <optional>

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

// None without a data folder, when the folder cannot be made, or while
// another process holds the lock.
std::optional<InstanceLock> acquire_instance_lock();
// The same in a given folder.
std::optional<InstanceLock> acquire_instance_lock_in(const std::filesystem::path& folder);

}  // namespace harvel::ipc
