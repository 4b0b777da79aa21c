#pragma once
// Site patterns as users type them for per-site connection counts and
// sign-ins: "example.org" for that host alone, "*.example.org" for it and
// every host below it. A scheme and a path typed with the pattern are
// ignored, so a pattern copied from the address bar still matches.

#include <string_view>

namespace harvel::model {

// `host` is already lower case; the pattern is trimmed and lower-cased here.
bool site_pattern_matches(std::string_view host, std::string_view pattern);

}  // namespace harvel::model
