#pragma once
// Following a page's refresh instruction: the Refresh header and the
// <meta http-equiv="refresh"> of small pages that stand in front of a file.

#include <chrono>
#include <optional>
#include <string_view>

#include "engine/url.h"

namespace harvel::engine {

struct RefreshTarget {
    std::chrono::nanoseconds delay;  // at most 10 seconds
    Url target;
};

// "5; url=next.html" (also with ',' and quotes around the address): the
// delay and the target resolved against the page. None unless the target is
// "http" or "https" and is not the page itself (fragments aside); a delay
// that is not a finite number of seconds of at least zero gives none.
std::optional<RefreshTarget> parse_refresh_target(std::string_view text, const Url& page);

// The first refresh meta tag of a page that yields a target. The target
// keeps the letter case it has in the page.
std::optional<RefreshTarget> find_meta_refresh(std::string_view page_text, const Url& page);

}  // namespace harvel::engine
