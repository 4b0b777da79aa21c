#pragma once
// The links of a web page, for the link grabber: the hrefs of `a` and
// `area` and the srcs of `video`, `audio` and `source`, in page order,
// made absolute against the page's address, or against its first `base`
// element with an href.

#include <string>
#include <string_view>
#include <vector>

#include "engine/url.h"

namespace harvel::engine {

// Links that don't resolve to an address are left out.
std::vector<std::string> extract_page_links(std::string_view page, const Url& page_address);

}  // namespace harvel::engine
