/*
 * Pacing reads the steady clock, which a changed system time can't move; wall time comes from the
 * system clock, with the platform's offset added for local seconds.
 */
#include "app/core/clock.h"

#include "platform/clock/local_clock.h"

#include <algorithm>

namespace harvel::app {

std::int64_t Clock::unix_now_secs() const {
    const auto utc =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return std::max<std::int64_t>(utc, 0);
}

namespace {

class SystemClock final : public Clock {
public:
    Instant now() const override { return std::chrono::steady_clock::now(); }
    std::int64_t local_now_secs() const override {
        const auto utc = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        // Not held at 0 as unix_now_secs is: 1800 with an offset of -3600 gives -1800.
        return utc + platform::clock::local_clock().offset();
    }
};

}  // namespace

std::shared_ptr<Clock> system_clock() { return std::make_shared<SystemClock>(); }

}  // namespace harvel::app
