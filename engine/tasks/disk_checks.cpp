// The volume's free room from statvfs and its file system from mountinfo,
// the longest mount point winning; the time limit starts when the job does.

#include "engine/tasks/disk_checks.h"

#include <sys/statvfs.h>

#include <asio/bind_executor.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <cerrno>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/async/blocking_pool.h"
#include "engine/http/detail/wake.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine {

namespace {

// Kept free beyond the file: the system, the sidecar and other programs
// need room too, and a disk filled to the last byte fails in odd places.
constexpr std::uint64_t reserve = 128ull * 1024 * 1024;
constexpr std::uint64_t fat_limit = 1ull << 32;

// FAT stores a file's size in 32 bits; exFAT and every Linux file system
// do not.
bool caps_files_at_4_gib(std::string_view file_system) {
    const std::string name = ascii_lower(file_system);
    return name == "fat" || name == "vfat" || name == "fat32" || name == "msdos";
}

// mountinfo writes blanks, tabs, newlines and backslashes in a mount point
// as a backslash and three octal digits.
std::string unescape_mount_point(std::string_view text) {
    const auto octal = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                            (text[i + 3] - '0')));
            i += 3;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        const std::size_t end = line.find(' ', pos);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        if (stop > pos) fields.push_back(line.substr(pos, stop - pos));
        pos = stop;
    }
    return fields;
}

// Component by component: "/mnt/usb" holds "/mnt/usb/x", not "/mnt/usb2".
bool contains(std::string_view mount_point, std::string_view folder) {
    if (mount_point == "/") return folder.starts_with('/');
    if (!folder.starts_with(mount_point)) return false;
    return folder.size() == mount_point.size() || folder[mount_point.size()] == '/';
}

std::string read_mountinfo() {
    std::ifstream file("/proc/self/mountinfo");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::optional<DiskSpaceInfo> query_volume(const std::filesystem::path& folder) {
    struct statvfs volume {};
    while (::statvfs(folder.c_str(), &volume) != 0) {
        if (errno != EINTR) return std::nullopt;
    }
    const auto blocks = static_cast<std::uint64_t>(volume.f_bavail);
    const auto block_size = static_cast<std::uint64_t>(volume.f_frsize);
    DiskSpaceInfo info;
    info.free = block_size != 0 && blocks > std::numeric_limits<std::uint64_t>::max() / block_size
                    ? std::numeric_limits<std::uint64_t>::max()
                    : blocks * block_size;
    // Mount points are listed without links, so the folder is compared in
    // the same form.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(folder, error);
    info.file_system = mount_file_system(read_mountinfo(), error ? folder : real);
    return info;
}

// What the pool side and the waiting side of one timed query share.
struct TimedAnswer {
    std::mutex mutex;
    std::optional<std::chrono::steady_clock::time_point> started;
    bool answered = false;
    bool timer_fired = false;
    std::optional<DiskSpaceInfo> answer;
    detail::Wake waiter;

    void wake_waiter() {
        detail::Wake wake;
        {
            std::lock_guard lock(mutex);
            wake = std::move(waiter);
        }
        if (wake) wake();
    }
};

struct QueryJob {
    std::shared_ptr<TimedAnswer> state;
    std::function<std::optional<DiskSpaceInfo>(const std::filesystem::path&)> query;
    std::filesystem::path path;

    bool operator()() {
        {
            std::lock_guard lock(state->mutex);
            state->started = std::chrono::steady_clock::now();
        }
        std::optional<DiskSpaceInfo> info;
        try {
            info = query(path);
        } catch (...) {
            info.reset();
        }
        {
            std::lock_guard lock(state->mutex);
            state->answer = std::move(info);
            state->answered = true;
        }
        state->wake_waiter();
        return true;
    }
};

struct TimerWake {
    std::shared_ptr<TimedAnswer> state;
    void operator()(std::error_code) const {
        {
            std::lock_guard lock(state->mutex);
            state->timer_fired = true;
        }
        state->wake_waiter();
    }
};

// Stores the waiting task's wake-up, or wakes it at once when what it
// waits for has already happened.
struct WaitForAnswer {
    std::shared_ptr<TimedAnswer> state;
    void operator()(detail::Wake wake) const {
        {
            std::lock_guard lock(state->mutex);
            if (!state->answered && !state->timer_fired) {
                state->waiter = std::move(wake);
                return;
            }
        }
        wake();
    }
};

}  // namespace

std::string mount_file_system(std::string_view mountinfo, const std::filesystem::path& folder) {
    const std::string_view target = folder.native();
    std::string best_type;
    std::size_t best_length = 0;
    bool found = false;
    std::size_t pos = 0;
    while (pos < mountinfo.size()) {
        const std::size_t end = mountinfo.find('\n', pos);
        const std::size_t stop = end == std::string_view::npos ? mountinfo.size() : end;
        const std::vector<std::string_view> fields = fields_of(mountinfo.substr(pos, stop - pos));
        pos = stop + 1;
        if (fields.size() < 7) continue;
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        if (separator + 1 >= fields.size()) continue;
        const std::string mount_point = unescape_mount_point(fields[4]);
        if (!contains(mount_point, target)) continue;
        if (found && mount_point.size() < best_length) continue;
        found = true;
        best_length = mount_point.size();
        best_type = std::string(fields[separator + 1]);
    }
    return best_type;
}

std::optional<DiskSpaceInfo> disk_space_info(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path start = path.empty() ? std::filesystem::path(".") : path;
    std::filesystem::path folder = std::filesystem::absolute(start, error).lexically_normal();
    if (error) return std::nullopt;
    // The download's folder may not exist yet; the volume it will be made
    // on is that of its nearest existing parent.
    for (;;) {
        if (std::filesystem::is_directory(folder, error)) return query_volume(folder);
        const std::filesystem::path parent = folder.parent_path();
        if (parent == folder || parent.empty()) return std::nullopt;
        folder = parent;
    }
}

asio::awaitable<std::optional<DiskSpaceInfo>> disk_space_info_timed(std::filesystem::path path,
                                                                    DiskQuery how) {
    auto state = std::make_shared<TimedAnswer>();
    // The handle is dropped: a query that outlives the limit runs on and
    // its answer goes with the state.
    QueryJob job{state, std::move(how.query), std::move(path)};
    if (how.pool)
        start_blocking(*how.pool, std::move(job));
    else
        start_blocking(blocking_pool(), std::move(job));

    const auto executor = co_await asio::this_coro::executor;
    asio::steady_timer timer(executor);
    std::chrono::nanoseconds remaining = how.limit;
    for (;;) {
        {
            std::lock_guard lock(state->mutex);
            state->timer_fired = false;
        }
        timer.expires_after(remaining);
        timer.async_wait(asio::bind_executor(executor, TimerWake{state}));
        auto woken = detail::suspend_until_woken(WaitForAnswer{state});
        co_await std::move(woken);

        std::lock_guard lock(state->mutex);
        if (state->answered) co_return std::move(state->answer);
        if (!state->started) {
            remaining = how.limit;  // still queued: its time has not begun
            continue;
        }
        const auto ran = std::chrono::steady_clock::now() - *state->started;
        if (ran >= how.limit) co_return std::nullopt;
        remaining = how.limit - std::chrono::duration_cast<std::chrono::nanoseconds>(ran);
    }
}

std::expected<void, DownloadError> check_disk_room(const DiskSpaceInfo& info, std::uint64_t size) {
    if (size >= fat_limit && caps_files_at_4_gib(info.file_system))
        return std::unexpected(DownloadError(DownloadError::TooBig{size, info.file_system}));
    const std::uint64_t needed =
        size > std::numeric_limits<std::uint64_t>::max() - reserve ? std::numeric_limits<std::uint64_t>::max()
                                                                    : size + reserve;
    if (info.free < needed)
        return std::unexpected(DownloadError(DownloadError::NoSpace{size, info.free, reserve}));
    return {};
}

}  // namespace harvel::engine
