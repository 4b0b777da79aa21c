#pragma once
// Keeping the computer awake, decided on the window thread: the reason
// wanted this frame ("Harvel is downloading", or the first running queue
// that wakes the computer) is sent to the "keep-awake" thread only when it
// changes, when it is not held, or when a failed attempt's wait is over
// (5 s for the first eleven failures, a minute from then on). Answers are
// collected without waiting; an answer to an older request is dropped.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/launch/request_worker.h"
#include "app/launch/spawn.h"
#include "app/queues/queue_records.h"
#include "app/wake/wake_timers.h"

namespace harvel::app::wake {

// Failed attempts in a row after which retries come once a minute.
inline constexpr std::uint32_t quick_retries = 12;
inline constexpr std::chrono::seconds quick_retry_wait{5};
inline constexpr std::chrono::seconds slow_retry_wait{60};
// How long closing waits for the system to let go of the hold.
inline constexpr std::chrono::seconds release_wait{1};

struct WakeController {
    bool pending = false;
    std::uint64_t last_sent = 0;
    std::optional<KeepAwakeLine> channel;
    // The power operation and how its thread starts. The thread ends when
    // idle and is started again by the next request; the operation (and the
    // inhibitor it holds) stays here, gone only once no thread could start.
    std::optional<PowerJob> power_fn;
    launch::ThreadStart start_thread = launch::start_detached_thread;
    std::chrono::milliseconds idle_end = keep_awake_idle_end;
    std::uint64_t next_seq = 0;
    bool held = false;
    std::optional<std::string> reason;
    std::optional<Instant> last_failure;
    std::uint32_t failures = 0;
    bool keeping = false;
    WakeTimers timers;
};

// The controller over the logind inhibitor.
WakeController logind_controller();

// The reason text for a wish; none for nobody.
std::optional<std::string> reason_text(const KeepAwake& want);

// Every frame, and right after a queue starts.
void keep_awake(WakeController& controller, const KeepAwake& want, Instant now);
// Sends a release; whether it went, and its number.
std::pair<bool, std::uint64_t> release_hold(WakeController& controller);
// Closing: the hold let go, its answer awaited `release_wait` at most.
void shutdown_keep_awake(WakeController& controller);
// Closing: the wake alarm cancelled, then the hold let go.
void shutdown(WakeController& controller);

}  // namespace harvel::app::wake
