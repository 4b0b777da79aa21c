#include "platform/power/keep_awake.h"

#include "platform/app_log.h"

namespace harvel::platform {

bool KeepAwake::answer(const std::optional<std::string>& reason) {
    if (!reason) {
        inhibitor_.reset();
        return false;
    }
    if (inhibitor_) return true;
    auto taken = Inhibitor::take("sleep:idle", *reason, "block");
    if (!taken) {
        app_log_warning("wake: the computer can't be kept awake: " + taken.error());
        return false;
    }
    inhibitor_.emplace(std::move(*taken));
    return true;
}

}  // namespace harvel::platform
