#pragma once
// An address's query read as form data, once, for every rule that looks a
// parameter up: split at "&", each pair at its first "=", "+" read as a
// space, then percent escapes decoded strictly. A pair with a broken
// escape is left out rather than guessed at.

#include <optional>
#include <string>
#include <string_view>

#include "engine/url.h"
#include "engine/whatwg/form_urlencode.h"

namespace harvel::tools {

engine::FormPairs query_pairs(std::string_view query);
engine::FormPairs query_pairs(const engine::Url& url);

// The value of the first pair named `name` exactly.
std::optional<std::string> query_value(const engine::Url& url, std::string_view name);


// A pair named `name` exactly with a non-empty value.
bool query_has_value(const engine::Url& url, std::string_view name);
inline bool query_has_tags(const engine::Url& url) { return query_has_value(url, "tags"); }

}  // namespace harvel::tools
