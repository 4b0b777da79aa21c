#pragma once
// The proxy this system's environment names for an address, as the
// http_proxy, https_proxy, all_proxy and no_proxy variables say (lower case
// first, then upper case). The HTTP client is always told the answer
// explicitly and never reads these itself.

#include <optional>
#include <string>
#include <string_view>

#include "engine/url.h"

namespace harvel::engine {

// The proxy text (as written in the variable) for `url`, or nothing for a
// direct connection. Under CGI (REQUEST_METHOD set) http_proxy and
// HTTP_PROXY are ignored: there a request's "Proxy:" header becomes
// HTTP_PROXY.
std::optional<std::string> system_proxy_for_url(const Url& url);

// Whether `no_proxy` (comma- or space-separated entries: "*", host names
// matched as themselves and as a suffix after a dot, IP addresses, each
// with an optional ":port") exempts the host and port.
bool no_proxy_matches(std::string_view no_proxy, std::string_view host, std::uint16_t port);

}  // namespace harvel::engine
