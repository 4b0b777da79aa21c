#pragma once
// Whether a volume can take a file of a known size: not on a file system
// whose files stop below 4 GiB, and not without 128 MiB left over. The
// volume is asked on the blocking pool under a time limit; a slow, hung or
// failed query means no check rather than a failed download.

#include <asio/awaitable.hpp>
#include <asio/thread_pool.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/error.h"

namespace harvel::engine {

struct DiskSpaceInfo {
    std::string file_system;  // as the system names it ("ext4", "vfat"); empty when unknown
    std::uint64_t free = 0;   // bytes the calling user may still fill
    bool operator==(const DiskSpaceInfo&) const = default;
};

// The volume of the nearest existing folder at or above `path` ("" stands
// for the current folder); none when nothing can be learned. Blocking.
std::optional<DiskSpaceInfo> disk_space_info(const std::filesystem::path& path);

// The file-system type of the mount that holds `folder` (an absolute path
// without links), from the text of /proc/self/mountinfo: the longest mount
// point that contains it, the later of two equal ones (it is mounted over
// the other). Empty when no line fits.
std::string mount_file_system(std::string_view mountinfo, const std::filesystem::path& folder);

// How the timed query runs; tests replace the query, the limit and the pool.
struct DiskQuery {
    std::function<std::optional<DiskSpaceInfo>(const std::filesystem::path&)> query =
        disk_space_info;
    // Counted from the moment a blocking thread begins the query, not from
    // the request: a query stuck behind other file work in the queue still
    // gets its full time.
    std::chrono::nanoseconds limit = std::chrono::seconds(5);
    asio::thread_pool* pool = nullptr;  // the blocking pool when none
};

// disk_space_info on the pool; none when it fails, throws or runs past the
// limit (its late answer is dropped, its thread kept until the system
// returns).
asio::awaitable<std::optional<DiskSpaceInfo>> disk_space_info_timed(std::filesystem::path path,
                                                                    DiskQuery how = {});

// TooBig or NoSpace when the volume cannot take `size` bytes; NoSpace
// carries the real free room and the reserve kept beside the file.
std::expected<void, DownloadError> check_disk_room(const DiskSpaceInfo& info, std::uint64_t size);

}  // namespace harvel::engine
