/*
 * Parses an address, tests its scheme, then puts its host through one test shared by trackers and
 * web seeds: the refused names first, IPv6 text next, then IPv4, and the name rules last.
 */
#include "torrent/trackers/tracker_url.h"

#include <arpa/inet.h>

#include <algorithm>
#include <string>

#include "engine/naming/unicode_text.h"
#include "engine/net/ip_rules.h"
#include "engine/url.h"
#include "engine/whatwg/whatwg_host.h"

namespace harvel::torrent {
namespace {

// Trailing dots go first, so "localhost." and "printer.local." are refused like the same names
// without the dot.
bool host_name_ok(std::string_view host) {
    while (host.ends_with('.')) host.remove_suffix(1);
    const std::string name = engine::ascii_lower(host);
    return name != "localhost" && !name.ends_with(".localhost") && !name.ends_with(".local");
}

}  // namespace

bool is_public_address(std::uint32_t ipv4) { return !engine::is_local_network_ipv4(ipv4); }

bool is_public_address(const Ipv6Address& ipv6) {
    return !engine::is_local_network_ip(asio::ip::address_v6(ipv6));
}

namespace {

// A host that is neither on this computer nor on the local network.
bool public_host(const engine::Url& url, const HostNames& refused) {
    const std::string& host = url.host();
    if (host.empty() || refused.contains(host)) return false;
    // A host with a colon is taken as IPv6 text: what inet_pton can't read is refused here and
    // never reaches the name rules.
    if (host.find(':') != std::string::npos) {
        Ipv6Address bytes{};
        if (inet_pton(AF_INET6, host.c_str(), bytes.data()) != 1) return false;
        return is_public_address(bytes);
    }
    if (const auto ipv4 = engine::whatwg::parse_ipv4(host)) return is_public_address(*ipv4);
    return host_name_ok(host);
}

bool web_scheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

bool tracker_url_ok(std::string_view address, bool refuse_udp, const HostNames& refused) {
    const auto url = engine::Url::parse(engine::trim_white_space(address));
    if (!url) return false;
    // refuse_udp matters for udp alone; any other scheme must be http or https.
    if (url->scheme() == "udp" ? refuse_udp : !web_scheme(url->scheme())) return false;
    return public_host(*url, refused);
}

bool web_seed_url_ok(std::string_view address, const HostNames& refused) {
    const auto url = engine::Url::parse(engine::trim_white_space(address));
    return url && web_scheme(url->scheme()) && public_host(*url, refused);
}

}  // namespace harvel::torrent
