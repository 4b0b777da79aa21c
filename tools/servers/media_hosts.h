#pragma once
// A video site's media servers as its info JSON and yt-dlp's errors name
// them: "{prefix}---{label}.{tail}" under the site's media domain, the
// sibling servers an address lists in its "mn" parameter, and what a
// format is called when it is left out.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/url.h"
#include "tools/video/cdn_urls.h"

namespace harvel::tools {

// Ends with the media domain's suffix (letter case counts) and holds "---".
bool is_media_server_host(std::string_view host, std::string_view suffix = cdn_host_suffix);

// The hosts the address's first "mn" parameter names beside `host`'s own
// label, in its order; none for a host without "---" and a "." after it.
std::vector<std::string> media_server_alternates(std::string_view host, const engine::Url& address);

// The media servers a yt-dlp error names as unreachable: empty unless the
// text holds one of the network failure phrases.
std::set<std::string> servers_in_error_text(std::string_view text, std::string_view suffix = cdn_host_suffix);

// "137 (720p)", "140 (audio)", or the id alone; "?" without a text id.
std::string format_label(const nlohmann::json& format);

}  // namespace harvel::tools
