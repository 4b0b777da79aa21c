#pragma once
// Per-request behaviour from the query string: each known key changes the
// route's options for that one request. Keys are listed in README.md.

#include <expected>
#include <string>
#include <string_view>

#include "testing/route_options.h"

namespace harvel::testing {

// Unknown keys are left alone, so URLs may carry keys of their own; a known
// key with a bad value is an error that names the key.
std::expected<void, std::string> apply_query(std::string_view query, RouteOptions& options);

}  // namespace harvel::testing
