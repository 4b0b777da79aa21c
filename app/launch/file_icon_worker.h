#pragma once
// The file-icon worker (thread "file icons"): requests for a file type's
// icon at a pixel size, served one at a time in arrival order by a job
// that looks the icon up in the desktop's theme and stores the result; the
// requester's window is then asked for a frame. It ends when every sender
// is gone or no request came for `idle_end`; a send then fails, and the
// window's next request starts it again.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/launch/channel.h"
#include "app/launch/spawn.h"
#include "app/wake/wake.h"
#include "platform/desktop/file_icon_key.h"

namespace harvel::app::launch {

struct FileIconRequest {
    platform::FileIconKey key;
    std::uint32_t size = 0;  // pixels
    std::shared_ptr<FrameRequester> requester;  // none: nobody to wake
};

// Looks the icon up and puts the result where the window finds it.
using FileIconJob = std::function<void(const FileIconRequest&)>;

inline constexpr std::chrono::milliseconds file_icons_idle_end{5000};

void serve_file_icons(const Channel<FileIconRequest>::Receiver& requests, const FileIconJob& job,
                      std::chrono::milliseconds idle_end = file_icons_idle_end);

// The sending end, or none (after a warning) when no thread starts.
std::optional<Channel<FileIconRequest>::Sender> start_file_icon_worker(
    FileIconJob job, const ThreadStart& start = start_detached_thread,
    std::chrono::milliseconds idle_end = file_icons_idle_end);

}  // namespace harvel::app::launch
