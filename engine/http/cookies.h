#pragma once
// Carrying an answer's cookies to the next request of the same download.
// The engine keeps no cookie jar: a download's cookies live in its Cookie
// header.

#include <span>
#include <string>
#include <vector>

#include "engine/http/headers.h"

namespace harvel::engine {

// Merges "name=value" texts into the Cookie header: existing cookies of the
// same names are replaced, the new ones follow the kept ones in order. The
// headers stay as they were when the merged value could not be sent.
void add_cookie_header(HeaderMap& headers, std::span<const std::string> cookies);

// The "name=value" part of every Set-Cookie line readable as text, in order;
// a line whose first part has no '=' is skipped.
std::vector<std::string> set_cookie_values(const HeaderList& headers);

}  // namespace harvel::engine
