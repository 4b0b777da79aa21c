#include "platform/power/keep_awake.h"

#include "platform/app_log.h"

namespace harvel::platform {

bool KeepAwake::answer(const std::optional<std::string>& reason) {
    if (inhibitor_ && reason && *reason == held_reason_) return true;
    inhibitor_.reset();
    if (!reason) return true;
    auto taken = Inhibitor::take("sleep:idle", *reason, "block");
    if (!taken) {
        if (last_error_ != taken.error()) app_log_warning("wake: logind Inhibit failed: " + taken.error());
        last_error_ = taken.error();
        return false;
    }
    last_error_.reset();
    inhibitor_.emplace(std::move(*taken));
    held_reason_ = *reason;
    return true;
}

}  // namespace harvel::platform
