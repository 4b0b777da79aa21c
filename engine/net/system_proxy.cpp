// The no_proxy matching (suffixes, ports, bracketed IPv6, "*") and the
// variables asked per scheme; http_proxy is ignored under CGI.

#include "engine/net/system_proxy.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace harvel::engine {
namespace {

// A variable set to nothing counts as unset: with an empty http_proxy and HTTP_PROXY=proxy:3128,
// the answer is proxy:3128.
std::optional<std::string> variable(const char* lower, const char* upper) {
    for (const char* name : {lower, upper}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return std::string(value);
    }
    return std::nullopt;
}

std::string lower_case(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // cast to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

struct Entry {
    std::string host;
    // None means the entry applies to every port.
    std::optional<std::uint16_t> port;
};

// "name", ".name", "*.name", "name:80", "[::1]:80", "::1", "10.0.0.1:8080".
Entry entry_of(std::string_view text) {
    Entry entry;
    std::string_view host = text;
    std::string_view port;
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close != std::string_view::npos) {
            // The port is cut out before host is narrowed, since both use positions in the
            // bracketed text. For "[::1]:80" close is 4, so the port starts at 6 and the host
            // becomes the 3 characters "::1".
            if (host.size() > close + 1 && host[close + 1] == ':') port = host.substr(close + 2);
            host = host.substr(1, close - 1);
        }
    } else if (const auto colon = host.rfind(':');
               colon != std::string_view::npos && host.find(':') == colon) {
        // A single colon separates a port; more than one is a bare IPv6 address.
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
    }
    if (host.starts_with("*.")) host.remove_prefix(2);
    if (host.starts_with('.')) host.remove_prefix(1);
    entry.host = lower_case(host);
    std::uint16_t value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The whole text must be a number that fits 16 bits; "80x" stops early and 70000 is out of
    // range, so both leave the port unset.
    if (!port.empty() && error == std::errc() && end == port.data() + port.size()) entry.port = value;
    return entry;
}

bool host_matches(const std::string& entry, const std::string& host) {
    // Entries such as "." or ":80" end up with no host. Every string ends with the empty one, so
    // without this check they would match any host with a trailing dot.
    if (entry.empty()) return false;
    if (host == entry) return true;
    return host.size() > entry.size() && host.ends_with(entry) &&
           host[host.size() - entry.size() - 1] == '.';
}

}  // namespace

bool no_proxy_matches(std::string_view no_proxy, std::string_view host, std::uint16_t port) {
    const std::string wanted = lower_case(host);
    std::size_t start = 0;
    while (start < no_proxy.size()) {
        // find_first_of gives npos for the last entry, so min clips it to the end of the list.
        const auto end = std::min(no_proxy.find_first_of(", \t", start), no_proxy.size());
        const std::string_view text = no_proxy.substr(start, end - start);
        start = end + 1;
        // In "a, b" the comma and the space each end an entry, which leaves an empty one between
        // them.
        if (text.empty()) continue;
        if (text == "*") return true;
        const Entry entry = entry_of(text);
        if (entry.port && *entry.port != port) continue;
        if (host_matches(entry.host, wanted)) return true;
    }
    return false;
}

std::optional<std::string> system_proxy_for_url(const Url& url) {
    if (const auto no_proxy = variable("no_proxy", "NO_PROXY");
        no_proxy && no_proxy_matches(*no_proxy, url.host(), url.port_or_default())) {
        return std::nullopt;
    }
    std::optional<std::string> proxy;
    if (url.scheme() == "https") {
        proxy = variable("https_proxy", "HTTPS_PROXY");
    } else if (url.scheme() == "http" && std::getenv("REQUEST_METHOD") == nullptr) {
        proxy = variable("http_proxy", "HTTP_PROXY");
    }
    // Also reached for schemes other than http and https, and for http under CGI.
    if (!proxy) proxy = variable("all_proxy", "ALL_PROXY");
    return proxy;
}

}  // namespace harvel::engine
