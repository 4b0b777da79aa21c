#pragma once
// A small test on link texts found in pages and playlists.

#include <string_view>

namespace harvel::tools {

// A byte that may not stand unescaped in a link: such a text is no usable
// link. Judges characters only (three '%' pass).
bool needs_url_escaping(std::string_view text);

}  // namespace harvel::tools
