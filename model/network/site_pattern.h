#pragma once
// Site patterns as users type them for per-site connection counts and
// sign-ins: "example.org" for that host alone, "*.example.org" for it and
// every host below it. The channel's matcher is the one copy, shared with
// the program's site lists.

#include "ipc/site_pattern.h"

namespace harvel::model {

using ipc::site_pattern_matches;

}  // namespace harvel::model
