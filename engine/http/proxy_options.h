#pragma once
// The proxy one hop goes through, from the text a setting gives to what
// curl is told: CURLOPT_PROXY always names it explicitly (or is empty), so
// curl never reads the environment and "proxied" always matches what curl
// does.

#include <cstdint>
#include <expected>
#include <asio/awaitable.hpp>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/client_error.h"
#include "engine/net/proxy_choice.h"
#include "engine/url.h"

namespace harvel::engine {

struct ProxyRoute {
    // "http://proxy:3128", "proxy:3128" (HTTP assumed), "socks5h://127.0.0.1:1080", ...
    std::string address{};
    std::optional<ProxyLogin> login{};  // sent as basic credentials
};

// The client's proxy decision for one address, asked again at every hop:
// nothing for a direct connection, or a failure (an adapter refusal).
using ProxyForUrl = std::function<std::expected<std::optional<ProxyRoute>, ClientError>(const Url&)>;
// The same decision when it has to wait for its answer (a proxy script,
// asked on its own threads); the asking task resumes on its own executor.
using ProxyAsker =
    std::function<asio::awaitable<std::expected<std::optional<ProxyRoute>, ClientError>>(Url)>;

struct ProxyEndpoint {
    std::string scheme{};  // http, https, socks4, socks4a, socks5, socks5h
    std::string host{};    // IPv6 without brackets
    std::uint16_t port = 0;
    std::optional<ProxyLogin> login{};

    // curl resolves the target's name itself before it asks the proxy
    // (socks4, socks5); the other kinds hand the name to the proxy.
    bool resolves_target_here() const;
    // "scheme://host:port": no login, which travels in options of its own.
    std::string curl_text() const;
};

// A text without a scheme is taken as an HTTP proxy; a SOCKS proxy without
// a port uses 1080, an HTTP(S) proxy its scheme's default.
std::expected<Url, std::string> parse_proxy_address(std::string_view text);

// A login in the address text is used when the route carries none.
std::expected<ProxyEndpoint, ClientError> proxy_endpoint(const ProxyRoute& route);

}  // namespace harvel::engine
