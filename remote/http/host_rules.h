#pragma once
// Which Host and Origin values the remote answers: any address literal,
// localhost, the computer's own name with the usual local suffixes, and
// the extra names of the settings. A page served under any other name
// (a DNS-rebinding attack) is refused, and so is an API call a browser
// makes for another origin.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::remote {

// "[::1]:8443" gives "[::1]", "name:80" gives "name", "name:80x" stays.
std::string host_without_port(std::string_view host);

bool is_answered_host(std::string_view host, const std::vector<std::string>& hosts);

struct OriginHeaders {
    std::optional<std::string> sec_fetch_site;
    std::optional<std::string> origin;
};

// `host` is the Host value as received, port included.
bool origin_allowed(const OriginHeaders& headers, std::string_view host);

// Only bytes 32 to 126 and tab.
bool is_visible_ascii(std::string_view text);

}  // namespace harvel::remote
