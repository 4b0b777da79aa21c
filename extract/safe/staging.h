#pragma once
// The private folder inside the destination that an extraction writes
// into: ".qrv-extract-PID-N", made 0700 and held open, so every entry is
// created relative to its descriptor. What is left of it goes on drop.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/types.h>
#include <utility>

#include "i18n/owned_fd.h"

namespace harvel::extract {

class StagingFolder {
public:
    StagingFolder(StagingFolder&& other) noexcept
        : destination_(std::move(other.destination_)),
          path_(std::exchange(other.path_, {})),
          fd_(std::move(other.fd_)) {}
    StagingFolder& operator=(StagingFolder&&) = delete;
    StagingFolder(const StagingFolder&) = delete;
    ~StagingFolder();  // removes what is left, errors ignored

    const std::filesystem::path& destination() const { return destination_; }
    const std::filesystem::path& path() const { return path_; }
    int fd() const { return fd_.get(); }
    // The folder was moved away whole: nothing is left to remove.
    void forget() { path_.clear(); }

private:
    friend std::expected<StagingFolder, std::error_code> make_staging_folder(const std::filesystem::path&);
    StagingFolder(std::filesystem::path destination, std::filesystem::path path, i18n::OwnedFd fd)
        : destination_(std::move(destination)), path_(std::move(path)), fd_(std::move(fd)) {}

    std::filesystem::path destination_;
    std::filesystem::path path_;
    i18n::OwnedFd fd_;
};

// The mode a folder made now gets: 0777 less the process's umask, read
// from /proc (umask() itself would change it for every thread a moment).
mode_t shared_folder_mode();

// The staging folder's name for process `pid` and counter value `n`.
std::string staging_folder_name(std::uint64_t pid, std::uint64_t n);

// Makes the destination (with its parents) and a fresh staging folder in
// it; whatever stood at the staging name is removed first, a link as a
// link, never followed.
std::expected<StagingFolder, std::error_code> make_staging_folder(const std::filesystem::path& destination);

}  // namespace harvel::extract
