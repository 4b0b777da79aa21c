#pragma once
// The keep-awake job: a reason keeps the computer from sleeping (a logind
// "sleep:idle" block inhibitor carrying that reason), no reason lets it
// sleep again. A new reason closes the inhibitor held before it takes the
// next, so logind never lists two of ours. The answer is whether the
// request was done.

#include <optional>
#include <string>

#include "platform/power/logind.h"

namespace harvel::platform {

class KeepAwake {
public:
    bool answer(const std::optional<std::string>& reason);

private:
    std::optional<Inhibitor> inhibitor_;
    std::string held_reason_;
    // Without logind (a container) every retry fails alike: one line.
    std::optional<std::string> last_error_;
};

}  // namespace harvel::platform
