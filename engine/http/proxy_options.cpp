// Reading a proxy address: http:// assumed when no scheme is given, SOCKS on
// port 1080 by default, and a login in the address percent-decoded.

#include "engine/http/proxy_options.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>

#include "engine/http/curl_error.h"

namespace harvel::engine {
namespace {

// Turns a configured proxy route into the endpoint a transfer connects through. The address is
// parsed, its scheme is checked against this list, and then port and login are filled in; a
// failure at either of the first two steps ends in a Build error. The finished endpoint tells
// exchange whether the target's name must be pinned here.
constexpr std::array proxy_schemes = {
    std::string_view("http"),   std::string_view("https"),  std::string_view("socks4"),
    std::string_view("socks4a"), std::string_view("socks5"), std::string_view("socks5h"),
};

constexpr std::uint16_t socks_default_port = 1080;

bool is_socks(std::string_view scheme) { return scheme.starts_with("socks"); }

std::string percent_decoded(const std::string& text) {
    int length = 0;
    // The decoded length comes back separately, so a decoded %00 does not cut the text short. The
    // buffer belongs to curl and is released with curl_free once copied.
    char* decoded = curl_easy_unescape(nullptr, text.c_str(), static_cast<int>(text.size()), &length);
    if (decoded == nullptr) return text;
    std::string result(decoded, static_cast<std::size_t>(length));
    curl_free(decoded);
    return result;
}

ClientError bad_proxy(std::string reason) {
    return client_failure(ClientError::Category::Build, {"invalid proxy address", std::move(reason)});
}

}  // namespace

bool ProxyEndpoint::resolves_target_here() const {
    return scheme == "socks4" || scheme == "socks5";
}

std::string ProxyEndpoint::curl_text() const {
    const bool ipv6 = host.find(':') != std::string::npos;
    return scheme + "://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::expected<Url, std::string> parse_proxy_address(std::string_view text) {
    if (text.find("://") == std::string_view::npos) {
        return Url::parse("http://" + std::string(text));
    }
    return Url::parse(text);
}

std::expected<ProxyEndpoint, ClientError> proxy_endpoint(const ProxyRoute& route) {
    auto url = parse_proxy_address(route.address);
    if (!url) return std::unexpected(bad_proxy(url.error()));
    if (std::find(proxy_schemes.begin(), proxy_schemes.end(), url->scheme()) ==
        proxy_schemes.end()) {
        return std::unexpected(bad_proxy("unsupported proxy scheme " + url->scheme()));
    }
    ProxyEndpoint endpoint{.scheme = url->scheme(), .host = url->host(), .login = route.login};
    endpoint.port = url->port().value_or(is_socks(url->scheme()) ? socks_default_port
                                                                 : default_port(url->scheme()));
    // The route's own login takes precedence over one in the address. User and password are
    // decoded only after the URL is split, so p%40ss becomes p@ss without its @ being read as a
    // separator.
    if (!endpoint.login && url->user()) {
        endpoint.login = ProxyLogin{percent_decoded(*url->user()),
                                    percent_decoded(url->password().value_or(""))};
    }
    return endpoint;
}

}  // namespace harvel::engine
