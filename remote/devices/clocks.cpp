/*
 * Gives the default wall clock of `Clocks`, cut to whole seconds and held at zero or above.
 */
#include "remote/devices/clocks.h"

namespace harvel::remote {

std::int64_t unix_now_secs() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

}  // namespace harvel::remote
