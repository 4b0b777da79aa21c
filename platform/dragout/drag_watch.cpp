// The drag-out's inotify watch: one descriptor, one watch per folder, the
// events read into folder changes with each moved-from paired to its
// moved-to by cookie.

#include "platform/dragout/drag_watch.h"

#include <glib.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>


namespace harvel::platform::dragout {
namespace fs = std::filesystem;

namespace {
constexpr std::uint32_t watched_events = IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE;
// How long an unpaired moved-from is given for its moved-to once the queue has run dry.
constexpr int pair_patience_ms = 20;
}

std::expected<DragWatch, std::string> DragWatch::open(const std::vector<fs::path>& folders) {
    DragWatch watch;
    watch.fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch.fd_ < 0) return std::unexpected(std::string(std::strerror(errno)));
    std::string last_error = "no folder to watch";
    for (const fs::path& folder : folders) {
        // A folder that can't be watched is skipped and its reason kept; open fails only when none
        // could be watched. IN_ONLYDIR refuses a path that isn't a folder.
        const int wd = inotify_add_watch(watch.fd_, folder.c_str(), watched_events | IN_ONLYDIR);
        if (wd < 0) {
            last_error = folder.string() + ": " + std::strerror(errno);
            continue;
        }
        // Two paths to the same folder get the same descriptor from inotify; emplace then keeps
        // the earlier path.
        watch.folders_.emplace(wd, folder);
    }
    if (watch.folders_.empty()) return std::unexpected(last_error);
    return watch;
}

// The source is left with -1, so its destructor doesn't close the descriptor that now belongs
// here.
DragWatch::DragWatch(DragWatch&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), folders_(std::move(other.folders_)), changes_(std::move(other.changes_)) {}

DragWatch& DragWatch::operator=(DragWatch&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        folders_ = std::move(other.folders_);
        changes_ = std::move(other.changes_);
    }
    return *this;
}

DragWatch::~DragWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void DragWatch::collect(std::chrono::milliseconds wait) {
    pollfd ready{.fd = fd_, .events = POLLIN, .revents = 0};
    // A timeout or a failed poll adds no changes; the ones already collected stay.
    if (::poll(&ready, 1, static_cast<int>(wait.count())) > 0) read_events();
}

void DragWatch::read_events() {
    // Halves of a move waiting for their other half, by cookie. The kernel
    // queues both halves of a move between two watched folders together,
    // so one left over once the queue is empty went somewhere unwatched.
    std::map<std::uint32_t, fs::path> moved_from;
    alignas(inotify_event) std::array<char, 16384> buffer{};
    for (;;) {
        // The descriptor doesn't block, so an empty queue ends the read with an error instead of
        // hanging. The kernel hands over whole events only, so none is split between two reads.
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got <= 0) {
            // The other half may still be on its way: a short wait for it.
            pollfd more{.fd = fd_, .events = POLLIN, .revents = 0};
            if (moved_from.empty() || ::poll(&more, 1, pair_patience_ms) <= 0) break;
            continue;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // Stepped on before any continue below, or a skipped event would be read again
            // forever. The name's padded length is part of the step.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const auto folder = folders_.find(event->wd);
            // An event without a name concerns the watched folder itself or the watch, not a file
            // in it.
            if (folder == folders_.end() || event->len == 0) continue;
            const fs::path path = folder->second / event->name;
            FolderChange change = Created{path};
            if (event->mask & IN_MOVED_FROM) {
                moved_from.insert_or_assign(event->cookie, path);
                continue;
            }
            if (event->mask & IN_MOVED_TO) {
                // Moved-from /d/a and moved-to /e/a with the same cookie become one Renamed. A
                // moved-to without its partner came from an unwatched place and stays a Created.
                const auto from = moved_from.find(event->cookie);
                if (from != moved_from.end()) {
                    change = Renamed{from->second, path};
                    moved_from.erase(from);
                }
            } else if (event->mask & IN_DELETE) {
                change = Deleted{path};
            } else if (!(event->mask & IN_CREATE)) {
                continue;
            }
            changes_.push_back(std::move(change));
        }
    }
    // What is still unpaired left the watched folders, which looks like a delete to follow_step.
    // These come after the other changes of this round, not in the order they happened.
    for (auto& [cookie, path] : moved_from) changes_.push_back(Deleted{std::move(path)});
}

std::vector<fs::path> folders_to_watch(const fs::path& file) {
    // The file's own folder comes first and so survives the removal of duplicates below. Special
    // folders the user has not set are left out.
    std::vector<fs::path> folders{file.parent_path()};
    for (const auto special : {G_USER_DIRECTORY_DESKTOP, G_USER_DIRECTORY_DOWNLOAD, G_USER_DIRECTORY_DOCUMENTS,
                               G_USER_DIRECTORY_MUSIC, G_USER_DIRECTORY_PICTURES, G_USER_DIRECTORY_VIDEOS}) {
        if (const gchar* folder = g_get_user_special_dir(special); folder && *folder) folders.emplace_back(folder);
    }
    if (const gchar* home = g_get_home_dir(); home && *home) folders.emplace_back(home);
    std::vector<fs::path> unique;
    for (fs::path& folder : folders) {
        if (folder.empty()) continue;
        // same_path ignores trailing slashes, so "/home/u/Downloads/" and "/home/u/Downloads" are
        // watched once.
        if (std::none_of(unique.begin(), unique.end(), [&](const fs::path& seen) { return same_path(seen, folder); })) {
            unique.push_back(std::move(folder));
        }
    }
    return unique;
}

}  // namespace harvel::platform::dragout
