#pragma once
// The folders a dragged-out file may land in, watched with inotify while
// the drag and its follow-up run: the file's own folder, the user's
// folders (desktop, downloads, documents, music, pictures, videos) and
// home, each alone (not recursive). A move between two of them is one
// rename (its two halves share a cookie); a move out of them is a delete,
// a move into them a create. Only the thread that owns the watch reads it.

#include <chrono>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dragout/drag_changes.h"

namespace harvel::platform::dragout {

class DragWatch {
public:
    // None when no folder can be watched (no inotify, every folder gone),
    // with the reason.
    static std::expected<DragWatch, std::string> open(const std::vector<std::filesystem::path>& folders);

    DragWatch(DragWatch&& other) noexcept;
    DragWatch& operator=(DragWatch&& other) noexcept;
    DragWatch(const DragWatch&) = delete;
    DragWatch& operator=(const DragWatch&) = delete;
    ~DragWatch();

    // Waits up to `wait` for changes and adds what came to the list.
    void collect(std::chrono::milliseconds wait);
    // The descriptor to wait on beside others; `collect(0ms)` reads it.
    int descriptor() const { return fd_; }
    // Every change seen since the watch opened, in arrival order.
    const std::vector<FolderChange>& changes() const { return changes_; }

private:
    DragWatch() = default;
    void read_events();

    int fd_ = -1;
    std::map<int, std::filesystem::path> folders_;  // watch descriptor → folder
    std::vector<FolderChange> changes_;
};

// The file's folder, the user's folders GLib knows and home, without
// repeats or empty entries.
std::vector<std::filesystem::path> folders_to_watch(const std::filesystem::path& file);

}  // namespace harvel::platform::dragout
