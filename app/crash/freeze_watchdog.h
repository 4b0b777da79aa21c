#pragma once
// The freeze watchdog: every 500 ms it reads the window thread's frame
// marks; a frame part running 8 s is a freeze, logged with its stage,
// measured (what the window thread did meanwhile), sent to the monitor
// and dumped, once per frame part. After a wake (a clock step over 3 s)
// and after a start with the session it grants a grace time (60 s, 180 s)
// and only warns inside it. The judging is a class on given clocks, so
// its rules can be tried without waiting.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "crash/frame_watch.h"
#include "crash/records.h"

namespace harvel::app {

// One sample of a thread: status 0 processor time only, 1 with the page
// faults, 2 nothing.
struct ThreadUsage {
    std::uint8_t status = 2;
    std::uint64_t page_faults = 0;
    std::uint64_t cpu_ms = 0;
};

// The thread's processor time and the process's page faults, the thread
// by its kernel id (gettid).
ThreadUsage sample_thread_usage(pid_t thread);

struct FrameMarks {
    std::uint64_t uptime_ms = 0;
    std::uint64_t wall_ms = 0;
    std::uint64_t stamp = 0;
    bool in_update = false;
    std::uint8_t stage = 0;
};

class FreezeJudge {
public:
    using Sampler = std::function<ThreadUsage()>;

    FreezeJudge(bool started_with_session, std::uint64_t uptime_ms, std::uint64_t wall_ms,
                std::uint32_t window_thread, Sampler sampler);

    // One tick; the Freeze to send when a frame part is found frozen.
    std::optional<crash::Freeze> tick(const FrameMarks& marks);

    crash::GraceReason reason() const { return reason_; }

private:
    struct Measurement {
        ThreadUsage usage;
        std::uint64_t stamp = 0;
        std::uint64_t at = 0;
    };

    crash::Freeze frozen(const FrameMarks& marks, std::uint64_t running_ms);

    std::uint64_t last_uptime_;
    std::uint64_t last_wall_;
    std::uint32_t window_thread_;
    Sampler sampler_;
    crash::GraceReason reason_;
    std::uint64_t grace_length_ = 180'000;
    std::uint64_t grace_start_ = 0;
    std::optional<Measurement> measurement_;
    std::uint64_t logged_stamp_ = 0;
    std::uint64_t reported_stamp_ = 0;
};

// Starts the detached thread "freeze watchdog" over the window thread
// (the calling thread); a thread that cannot start is ignored.
void start_freeze_watchdog(bool started_with_session);

}  // namespace harvel::app
