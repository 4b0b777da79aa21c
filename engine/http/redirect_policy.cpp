// Which statuses redirect and to what, why a target is refused, credentials
// dropped on leaving the host unless both hosts are the site's own, and 301
// to 303 turning a request to GET.

#include "engine/http/redirect_policy.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/http/curl_error.h"
#include "i18n/tr.h"

namespace harvel::engine {
namespace {

// Judges a redirect in two parallel ways and then rewrites the request for it. redirect_target
// gives the address to follow or nothing, while refused_redirect gives the reason in words when
// there is none to follow; both check the status first and resolve the Location against the base
// they are given. redirected_request takes the resolved address and returns the next hop's
// request, with headers, method and body adjusted. No state is kept here between hops, so counting
// them is left to the caller.
bool is_redirect_status(std::uint16_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool is_web_scheme(const Url& url) { return url.scheme() == "http" || url.scheme() == "https"; }

// The scheme a reference starts with, in lower case (RFC 3986: a letter,
// then letters, digits, "+", "-" or ".", then ":"); "" for a relative one.
std::string scheme_of(std::string_view reference) {
    const std::size_t colon = reference.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (const char c : reference.substr(0, colon)) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // The first character must be a letter, since scheme is still empty then. In "next/page:2"
        // the slash ends the scan with "", so a colon further on in a relative path is not taken
        // for the end of a scheme.
        if (!letter && (scheme.empty() || !other)) return {};
        scheme += static_cast<char>(letter ? c | 0x20 : c);
    }
    return scheme;
}

constexpr std::array credential_headers = {
    std::string_view("Cookie"),
    std::string_view("Authorization"),
    std::string_view("Proxy-Authorization"),
};

// Headers that describe a request body; they go with the body.
constexpr std::array body_headers = {
    std::string_view("Content-Type"),
    std::string_view("Content-Length"),
    std::string_view("Content-Encoding"),
    std::string_view("Transfer-Encoding"),
};

bool leaves_https(const Url& from, const Url& to) {
    return from.scheme() == "https" && to.scheme() != "https";
}

template <std::size_t N>
void erase_headers(HeaderMap& headers, const std::array<std::string_view, N>& names) {
    for (const std::string_view name : names) headers.erase(std::string(name));
}

}  // namespace

RedirectPolicy no_redirects() {
    return [](const RedirectStep&) { return RedirectAction::stop(); };
}

bool leaves_host(const Url& from, const Url& to) {
    return from.host() != to.host() || from.port_or_default() != to.port_or_default() ||
           leaves_https(from, to);
}

std::optional<Url> redirect_target(std::uint16_t status, std::optional<std::string_view> location,
                                   const Url& base) {
    if (!is_redirect_status(status) || !location || location->empty()) return std::nullopt;
    auto next = base.join(*location);
    if (!next || !is_web_scheme(*next)) return std::nullopt;
    return std::move(*next);
}

std::optional<std::string> refused_redirect(std::uint16_t status,
                                            std::optional<std::string_view> location,
                                            const Url& base) {
    if (!is_redirect_status(status)) return std::nullopt;
    if (!location || location->find_first_not_of(" \t") == std::string_view::npos)
        return i18n::tr("it names no address");
    if (!is_header_text(*location)) return i18n::tr("its address cannot be read");
    // Read off the text first: the parser takes no address without a host,
    // such as file:///etc/passwd.
    std::string scheme = scheme_of(*location);
    auto next = base.join(*location);
    // The resolved address overrules the text, so a relative Location such as "/file" is judged by
    // the scheme it takes from base.
    if (next) scheme = next->scheme();
    if (scheme == "http" || scheme == "https" || scheme.empty()) {
        if (next) return std::nullopt;
        // Reached by an http, https or relative reference that does not parse; for another scheme
        // the message below names it, even when the parser gave no address.
        return i18n::tr("its address cannot be read");
    }
    return i18n::format_named(
        i18n::tr("its target's scheme is {scheme}, and only http and https addresses are followed"),
        {{"scheme", scheme}});
}

Request redirected_request(Request request, std::uint16_t status, const Url& next,
                           const CredentialException& keep) {
    // request.url is still the address that redirected, so this test must run before it is
    // overwritten below. keep may be empty, and calling an empty std::function throws, so it is
    // checked first.
    if (leaves_host(request.url, next) && !(keep && keep(request.url, next))) {
        erase_headers(request.headers, credential_headers);
    }
    // A POST answered with 302 goes on as a GET without its body, while after 307 or 308 it keeps
    // both method and body.
    const bool becomes_get = status == 301 || status == 302 || status == 303;
    if (becomes_get && request.method != "GET" && request.method != "HEAD") {
        request.method = "GET";
        request.body.reset();
        erase_headers(request.headers, body_headers);
    }
    request.url = next;
    return request;
}

ClientError too_many_redirects(const Url& url) {
    return client_failure(
        ClientError::Category::Redirect,
        {"error following redirect for url (" + url.without_password().text() + ")",
         "too many redirects"});
}

}  // namespace harvel::engine
