#pragma once
// One whole evaluation on the calling thread: a fresh runtime with the
// limits, the deadline armed with the watchdog, the script run, and all of
// it dropped again, so nothing a script sets survives into the next.

#include <expected>
#include <string>

#include "engine/pac/pac_environment.h"

namespace harvel::engine::detail {

// The text FindProxyForURL answered, or why there is none.
std::expected<std::string, std::string> evaluate_script(const std::string& script,
                                                        const std::string& url,
                                                        const std::string& host,
                                                        const PacEnvironment& environment);

}  // namespace harvel::engine::detail
