// The logger behind the refusals, "qrv_ipc": the program's log once it is
// set up, else one on standard error. The first refusal after a quiet
// second is written at once; the ones within the second after it are
// counted into the next line written.

#include "ipc/detail/log.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "logging/named_logger.h"

namespace harvel::ipc::detail {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds log_pace{1};

struct RefusalPace {
    std::mutex lock;
    std::optional<Clock::time_point> last_line;
    std::uint64_t unwritten = 0;
};

RefusalPace& pace() {
    static RefusalPace shared;
    return shared;
}

}  // namespace

void log_refusal(std::string_view reason) {
    std::uint64_t count = 0;
    {
        RefusalPace& shared = pace();
        std::lock_guard guard(shared.lock);
        const Clock::time_point now = Clock::now();
        ++shared.unwritten;
        if (shared.last_line && now - *shared.last_line < log_pace) return;
        shared.last_line = now;
        count = std::exchange(shared.unwritten, 0);
    }
    const auto logger = logging::registered_or_stderr_logger("qrv_ipc");
    if (!logger) return;
    if (count == 1) {
        logger->info("ipc: refused a connection: {}", reason);
    } else {
        logger->info("ipc: refused {} connections since the last line, the last: {}", count, reason);
    }
}

}  // namespace harvel::ipc::detail
