#pragma once
// The program's version and the commit it was built from, as the start's
// log line and the about box name the build.

#include <string_view>

namespace harvel::app {

inline constexpr std::string_view program_version = "0.5.3";

// The commit's short id, or "unknown" outside a git checkout.
std::string_view build_commit();

}  // namespace harvel::app
