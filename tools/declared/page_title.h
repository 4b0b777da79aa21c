#pragma once
// A page's title with the site's own name taken off ("Great clip | News"
// on news.com reads "Great clip"): the site's label comes from the page's
// host, and a first or last part of the title that is only that label, set
// apart by a separator mark between white space, is cut. Pure text work.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/whatwg/whatwg_url.h"

namespace harvel::tools {

// Start (the first white space before the mark) and end (after the white
// space that follows it), as byte offsets.
using TitleSeparator = std::pair<std::size_t, std::size_t>;

// The separators in the order they stand: white space, one of "::", ":",
// "|", "-", "–", "—", "·", "•", "»", then white space.
std::vector<TitleSeparator> title_separators(std::string_view text);

// The first position at or after `at` that is no Unicode white space, or
// the text's length.
std::size_t skip_white_space(std::string_view text, std::size_t at);

// Trimmed, with a last part or then a first part that is the site's name
// removed. Only an empty or blank title comes back empty.
std::string clean_page_title(std::string_view title, const engine::WhatwgUrl& page);

}  // namespace harvel::tools
