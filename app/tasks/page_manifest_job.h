#pragma once
// A page address that is itself an HLS master, read by the program while
// the video look-up waits for yt-dlp: tried for at most 5 s, and its answer
// taken only while the look-up still waits, under the look-up's own lock.
// A refusal, a time-out or a late answer changes nothing and is never
// shown; the window sees a change when it next polls the look-up.

#include <asio/awaitable.hpp>
#include <memory>
#include <mutex>
#include <string>

#include "engine/download.h"
#include "tools/proc/page_cookies.h"
#include "tools/video/video_details.h"

namespace harvel::app {

// What the video look-up lends the job: its lock, whether it still waits
// for its answer, and its conversion of the manifest's answer into its
// state (with the flag the look-up handed the job).
class ManifestLookup {
public:
    virtual ~ManifestLookup() = default;
    virtual std::mutex& lookup_lock() = 0;
    // Both are called with lookup_lock() held.
    virtual bool still_waiting() const = 0;
    virtual void apply_manifest_result(tools::VideoDetails details, bool flag) = 0;
};

// True when the answer replaced the look-up's state.
asio::awaitable<bool> page_manifest_job(std::string address, tools::PageContext page,
                                        engine::DownloadOptions options, std::shared_ptr<ManifestLookup> lookup,
                                        bool flag);

}  // namespace harvel::app
