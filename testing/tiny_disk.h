#pragma once
// A folder on a tmpfs of a chosen size, for tests of a disk that is nearly
// or entirely full. It is mounted in a mount namespace of the test process's
// own (inside a user namespace of its own when not run as root), so nothing
// outside the process sees it and it goes with the process.
//
// Namespaces are per process only while the process has one thread: mount
// before anything starts a thread. ctest runs each test in a process of its
// own; a whole test binary run at once refuses (the test then skips).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace harvel::testing {

class TinyDisk {
public:
    // The reason as text when the system refuses (no namespaces, no tmpfs).
    static std::expected<TinyDisk, std::string> mount(std::uint64_t bytes);

    TinyDisk(TinyDisk&& other) noexcept;
    TinyDisk& operator=(TinyDisk&&) = delete;
    TinyDisk(const TinyDisk&) = delete;
    ~TinyDisk();  // unmounts and removes the folder

    const std::filesystem::path& path() const { return path_; }

private:
    explicit TinyDisk(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

}  // namespace harvel::testing
