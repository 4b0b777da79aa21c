#pragma once
// The browser look-up's own thread ("qrv-video-lookup"): the program reads
// an HLS address itself on the runtime while yt-dlp reads the page, the
// information JSON goes to the download that may follow, and the first
// answer stays. yt-dlp runs under the look-up limit and is killed with its
// group at it. Whatever way the thread ends, its guard leaves a failure in
// a state still running, lets the information's waiters go and gives the
// look-up's place in the running count back.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/launch/spawn.h"
#include "app/media/lookup/page_lookup.h"
#include "app/media/lookups/lookup_state.h"
#include "tools/proc/page_cookies.h"
#include "tools/video/shared_lookup.h"

namespace harvel::engine {
class Runtime;
}

namespace harvel::app::media {

inline constexpr std::string_view lookup_thread_name = "qrv-video-lookup";

// The text of a look-up that ended without an answer.
std::string stopped_without_reason();

// A place among the running look-ups, given back when dropped: by the
// thread's end, or with a job that never started.
class RunningHold {
public:
    RunningHold() = default;
    explicit RunningHold(std::shared_ptr<std::atomic<int>> count) : count_(std::move(count)) { ++*count_; }
    RunningHold(RunningHold&& other) noexcept : count_(std::move(other.count_)) {}
    RunningHold& operator=(RunningHold&&) = delete;
    RunningHold(const RunningHold&) = delete;
    ~RunningHold() {
        if (count_) --*count_;
    }

private:
    std::shared_ptr<std::atomic<int>> count_;
};

struct LookupJob {
    std::filesystem::path ytdlp;
    std::string page;
    tools::PageContext context;
    std::shared_ptr<SharedLookupState> state;
    std::shared_ptr<tools::SharedLookup> info;
    bool ffmpeg = false;
    RunningHold running;
};

// The yt-dlp step of the thread; tests give their own.
using YtdlpStep = std::function<BrowserLookupOutcome(const LookupJob&, engine::Runtime&)>;

// `run_lookup`, or a throw when the test switch QRV_TEST_VIDEO_LOOKUP_THROW
// is set (to anything).
BrowserLookupOutcome ytdlp_step(const LookupJob& job, engine::Runtime& runtime);

// The thread's whole body, guard included.
void run_lookup_job(LookupJob job, engine::Runtime& runtime, const YtdlpStep& step);

// Starts the thread; false (the job dropped, its place given back) when
// no thread starts, with the system's reason in `why`.
bool start_lookup_job(LookupJob job, std::shared_ptr<engine::Runtime> runtime, YtdlpStep step,
                      const launch::ThreadStart& start, std::string& why);

}  // namespace harvel::app::media
