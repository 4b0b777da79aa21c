#pragma once
// Which headers follow a request to another address. Credentials (Cookie,
// Authorization, Proxy-Authorization) stay with the host, port and security
// they were given for.

#include <optional>

#include "engine/http/headers.h"
#include "engine/url.h"

namespace harvel::engine {

// A copy of the headers for the move from `from` to `to`. The credentials
// are kept only when both addresses are the same place (same host and port,
// a port being the explicit one or the scheme's default; or two Google Drive
// hosts on the same port) and the move does not leave "https".
HeaderMap strip_headers_on_redirect(const HeaderMap& headers, const Url& from, const Url& to);

// Where connections opened after the first one ask, and with which headers.
struct ConnectionTarget {
    Url url;
    HeaderMap headers;
};

// None with the browser-like client (it cannot follow redirects for a new
// connection). When the first request was redirected, the later connections
// ask the request address and follow the redirects themselves. Otherwise
// they ask `file_host_page` when the final address has one (the caller
// passes the file host's page address for the final address), which hands
// out a fresh link when the first one expires.
std::optional<ConnectionTarget> new_connection_target(const Url& request_url,
                                                      const HeaderMap& request_headers,
                                                      const Url& final_url, bool browser_like,
                                                      const std::optional<Url>& file_host_page);

}  // namespace harvel::engine
