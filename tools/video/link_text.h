#pragma once
// Small tests on texts found in pages, playlists and the browsers' names.

#include <string>
#include <string_view>
#include <vector>

namespace harvel::tools {

// A byte that may not stand unescaped in a link: such a text is no usable
// link. Judges characters only (three '%' pass).
bool needs_url_escaping(std::string_view text);

// yt-dlp cannot read Safari's cookies here; case counts.
std::vector<std::string> without_safari(std::vector<std::string> browsers);

}  // namespace harvel::tools
