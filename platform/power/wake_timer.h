#pragma once
// The computer's wake alarm: one timerfd on CLOCK_REALTIME_ALARM, owned by
// the thread "qrv-wake", set at an absolute UTC second and cancelled with a
// zero time. The kernel programs the real-time clock's alarm from it, so a
// sleeping computer resumes then. The thread also says when it went off.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace harvel::platform {

struct WakeAt {
    std::int64_t unix_seconds = 0;
    std::string queue;
};

// Sets (or, without a wake, cancels) the alarm; waits for the thread's
// reply at most `wake_reply_wait`. The error is a text for the log.
std::expected<void, std::string> set_wake_timer(const std::optional<WakeAt>& wake);

// The alarm's time as the kernel holds it, in Unix seconds; none when it
// is not armed or there is no timer. For the tests.
std::optional<std::int64_t> armed_wake_timer();

}  // namespace harvel::platform
