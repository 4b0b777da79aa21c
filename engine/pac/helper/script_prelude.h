#pragma once
// The customary proxy-script functions (shExpMatch, isInNet, dnsResolve,
// weekdayRange, ...), written in JavaScript over the native hooks and run
// before every script, which may replace any of them.

#include <string_view>

namespace harvel::engine::detail {

extern const std::string_view script_prelude;

}  // namespace harvel::engine::detail
