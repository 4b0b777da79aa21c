// Credentials kept only to the same host and port without leaving HTTPS, and
// the address a download's next connections go to after a redirect.

#include "engine/http/redirect_headers.h"

#include "engine/web/gdrive_hosts.h"

namespace harvel::engine {

namespace {

// Two private tests, one for the place and one for the scheme, decide whether credentials survive
// a move, and new_connection_target reuses that decision when it sends later connections to the
// file host's page.
bool same_place(const Url& from, const Url& to) {
    // Going from http to https on default ports compares 80 with 443, so this comparison fails
    // even for the same host.
    if (from.host() == to.host() && from.port_or_default() == to.port_or_default()) return true;
    return same_port(from, to);
}

bool keeps_security(const Url& from, const Url& to) {
    return from.scheme() != "https" || to.scheme() == "https";
}

}  // namespace

HeaderMap strip_headers_on_redirect(const HeaderMap& headers, const Url& from, const Url& to) {
    HeaderMap kept = headers;
    if (same_place(from, to) && keeps_security(from, to)) return kept;
    for (const char* name : {"Cookie", "Authorization", "Proxy-Authorization"}) kept.erase(name);
    return kept;
}

std::optional<ConnectionTarget> new_connection_target(const Url& request_url,
                                                      const HeaderMap& request_headers,
                                                      const Url& final_url, bool browser_like,
                                                      const std::optional<Url>& file_host_page) {
    if (browser_like) return std::nullopt;
    // The headers go along whole, because this is the address they were given for; only the page
    // address below needs them stripped.
    if (request_url.text() != final_url.text())
        return ConnectionTarget{request_url, request_headers};
    if (!file_host_page) return std::nullopt;
    return ConnectionTarget{
        *file_host_page, strip_headers_on_redirect(request_headers, request_url, *file_host_page)};
}

}  // namespace harvel::engine
