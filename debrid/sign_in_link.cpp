// The sign-in link's tests in order; the first that fails refuses it. The
// host is compared as the URL Standard normalises it (lower case, an
// international name in its ASCII form), byte for byte, so an IP address
// or a longer name that merely ends in the same letters never matches.

#include "debrid/sign_in_link.h"

#include "debrid/test_switch.h"
#include "engine/whatwg/whatwg_url.h"

namespace harvel::debrid {

namespace {

bool on_domain(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

bool acceptable(ServiceKind kind, std::string_view link) {
    const auto url = engine::parse_whatwg_url(link);
    if (!url) return false;
    if (url->scheme != "https") return false;
    if (!url->username.empty() || !url->password.empty()) return false;
    if (url->port) return false;  // the parser already dropped ":443"
    if (!url->host || url->host->empty()) return false;
    return on_domain(*url->host, program_web_domain(kind));
}

}  // namespace

std::expected<void, DebridError> check_sign_in_link(ServiceKind kind, std::string_view link) {
    if (acceptable(kind, link)) return {};
    return std::unexpected(error_of(ErrorKind::ServiceDown));
}

}  // namespace harvel::debrid
