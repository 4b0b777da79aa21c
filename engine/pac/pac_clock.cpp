// The system's time with the local offset localtime_r gives, daylight saving
// included.

#include "engine/pac/pac_clock.h"

#include <ctime>

namespace harvel::engine {

PacTime system_pac_time() {
    PacTime time{.now = std::chrono::system_clock::now()};
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time.now);
    std::tm local{};
    if (localtime_r(&seconds, &local) != nullptr) {
        time.local_offset = std::chrono::seconds(local.tm_gmtoff);
    }
    return time;
}

}  // namespace harvel::engine
