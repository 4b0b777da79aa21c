#pragma once
// Reading the path and query of a site's link, for the site handlers.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/url.h"

namespace harvel::engine::detail {

// The path's segments between '/', as written: "/a//b/" gives a, "", b, "".
std::vector<std::string_view> path_segments(const Url& url);

// The raw value of the first "key=value" pair of the query with this key;
// a bare "key" has the empty value.
std::optional<std::string_view> query_value(const Url& url, std::string_view key);

bool is_ascii_alnum(char c);

}  // namespace harvel::engine::detail
