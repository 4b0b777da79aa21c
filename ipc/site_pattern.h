#pragma once
// Whether a host is one of the sites a user listed ("example.com",
// "*.example.com", "https://example.com/path" as pasted from a browser).
// The capture rules, the video panel's sites and the excluded sites read
// their lists through it.

#include <string_view>

namespace harvel::ipc {

// `host` in lower case. The pattern is trimmed and lower-cased, a scheme
// and everything from the first "/" are cut off; "*.name" matches the name
// and every host under it, any other pattern only the equal host.
bool site_pattern_matches(std::string_view host, std::string_view pattern);

}  // namespace harvel::ipc
