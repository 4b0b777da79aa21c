// Which statuses redirect, credentials dropped on leaving the host unless
// both hosts are the site's own, and 301 to 303 turning a request to GET.

#include "engine/http/redirect_policy.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/http/curl_error.h"

namespace harvel::engine {
namespace {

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

CredentialException same_site_hosts(std::vector<std::string> hosts) {
    return [hosts = std::move(hosts)](const Url& from, const Url& to) {
        const auto listed = [&](const std::string& host) {
            return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
        };
        return listed(from.host()) && listed(to.host()) &&
               from.port_or_default() == to.port_or_default() && !leaves_https(from, to);
    };
}

bool leaves_host(const Url& from, const Url& to) {
    return from.host() != to.host() || from.port_or_default() != to.port_or_default() ||
           leaves_https(from, to);
}

std::optional<Url> redirect_target(std::uint16_t status, std::optional<std::string_view> location,
                                   const Url& base) {
    const bool redirects =
        status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (!redirects || !location || location->empty()) return std::nullopt;
    auto next = base.join(*location);
    if (!next || (next->scheme() != "http" && next->scheme() != "https")) return std::nullopt;
    return std::move(*next);
}

Request redirected_request(Request request, std::uint16_t status, const Url& next,
                           const CredentialException& keep) {
    if (leaves_host(request.url, next) && !(keep && keep(request.url, next))) {
        erase_headers(request.headers, credential_headers);
    }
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
