#pragma once
// One whole evaluation in the helper: a fresh runtime with the limits, its
// address space bounded, the deadline armed with the watchdog, and the
// script run.

#include <expected>
#include <string>

#include "engine/pac/helper/parent_link.h"
#include "engine/pac/pac_limits.h"

namespace harvel::engine::detail {

struct ScriptRequest {
    std::string script;
    std::string url;
    std::string host;
    PacLimits limits{};
};

// The text FindProxyForURL answered, or why there is none.
std::expected<std::string, std::string> evaluate_script(const ScriptRequest& request,
                                                        ParentLink& parent);

}  // namespace harvel::engine::detail
