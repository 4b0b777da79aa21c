#pragma once
// The file host handled beside Google Drive. Its web host shows a page per
// file ("/file/KEY/..."); the bytes come from numbered download servers
// ("download123.<domain>") whose links expire, so connections opened later
// go back to the file's page for a fresh one.

#include <optional>
#include <string_view>

#include "engine/url.h"

namespace harvel::engine {

// Placeholder domain and name of the host; the only place that names it.
inline constexpr std::string_view file_host_domain = "filehost.example";
inline constexpr std::string_view file_host_name = "Filehost";

// For an "http" or "https" link on one of the numbered download servers
// whose path holds the file's key (6 to 64 ASCII letters and digits, the
// segment before the file's name): the file's page, same scheme, on the web
// host, "/file/KEY", no query. None for any other address.
std::optional<Url> file_host_page_address(const Url& url);

// A "/file/KEY..." page on the web host (the domain, or "www." and the
// domain): a page, not the file.
bool is_file_host_page_link(const Url& url);

}  // namespace harvel::engine
