#pragma once
// One proxy script on a fresh context: the hooks, the prelude and the
// script as strict global code, then FindProxyForURL(url, host) with its
// answer as text.

#include <expected>
#include <string>

#include "engine/pac/helper/evaluation.h"

struct JSContext;

namespace harvel::engine::detail {

// The context must be fresh and have `evaluation` as its private data; the
// caller drops it afterwards. Failures are the engine's error texts, or
// "the script has no FindProxyForURL".
std::expected<std::string, std::string> run_pac_script(JSContext* cx, Evaluation& evaluation,
                                                       const std::string& script,
                                                       const std::string& url,
                                                       const std::string& host);

}  // namespace harvel::engine::detail
