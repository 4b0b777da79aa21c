#pragma once
// The keep-awake job: a reason keeps the computer from sleeping (a logind
// inhibitor, taken once and kept), no reason lets it sleep again. The
// answer is whether the computer is now kept awake.

#include <optional>
#include <string>

#include "platform/power/logind.h"

namespace harvel::platform {

class KeepAwake {
public:
    bool answer(const std::optional<std::string>& reason);

private:
    std::optional<Inhibitor> inhibitor_;
};

}  // namespace harvel::platform
