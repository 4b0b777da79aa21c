/*
 * Judges whether a URL's host leads to this computer or a private network. The synchronous checks
 * work on the host text alone: it is normalised, parsed as an IP address if possible, and matched
 * against the address ranges or the localhost names. Only a name those checks do not settle goes
 * on to a DNS look-up, which runs as coroutines on the given runtime under a time limit while the
 * calling thread waits.
 */
#include "tools/declared/private_hosts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/dns/name_lookup.h"
#include "engine/net/ip_rules.h"
#include "engine/url.h"
#include "i18n/text_pieces.h"
#include "tools/manifest/time_limit.h"

namespace harvel::tools {
namespace {

// The mask keeps the top four bits of the second byte, so 172.16 to 172.31 match (31 & 0xF0 is 16)
// and 172.32 does not (32 & 0xF0 is 32).
bool is_private_v4(const asio::ip::address_v4& address) {
    const auto b = address.to_bytes();
    if (address.to_uint() == 0) return true;
    return b[0] == 10 || b[0] == 127 || (b[0] == 169 && b[1] == 254) ||
           (b[0] == 172 && (b[1] & 0xF0) == 16) || (b[0] == 192 && b[1] == 168);
}

// The host without its brackets and trailing dots, in ASCII lower case.
std::string private_check_host(const std::string& host) {
    std::string_view text = host;
    // Brackets go first, so "[::1]" becomes "::1", which the IP parser is then given; "LocalHost."
    // ends as "localhost".
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    while (text.ends_with('.')) text.remove_suffix(1);
    return i18n::ascii_lower(text);
}

asio::awaitable<std::optional<std::vector<asio::ip::address>>> private_check_addresses(
    std::string host, std::uint16_t port, ToolNetworkSettings network) {
    auto looking_up = engine::resolve_host(std::move(host), port, network.pac.dns,
                                           network.pac.extra_roots, network.binding);
    auto found = co_await std::move(looking_up);
    if (!found) co_return std::nullopt;
    co_return std::move(*found);
}

// The arguments are taken by value so that the coroutine frame owns them for as long as the
// look-up is suspended.
asio::awaitable<std::optional<std::vector<asio::ip::address>>> private_check_within_limit(
    std::string host, std::uint16_t port, ToolNetworkSettings network) {
    const engine::CancellationToken cancel;
    auto looking_up = private_check_addresses(std::move(host), port, std::move(network));
    co_return co_await manifest::within_limit(private_lookup_limit, std::move(looking_up), cancel);
}

}  // namespace

bool is_private_ip(const asio::ip::address& address) {
    if (address.is_v4()) return is_private_v4(address.to_v4());
    const asio::ip::address_v6 v6 = engine::without_scope(address.to_v6());
    if (v6.is_v4_mapped()) return is_private_v4(asio::ip::make_address_v4(asio::ip::v4_mapped, v6));
    return v6.is_unspecified() || engine::is_loopback_ip(v6) || engine::is_unique_local(v6) ||
           engine::is_link_local(v6);
}

bool is_private_host(const engine::WhatwgUrl& url) {
    if (!url.host || url.host->empty()) return false;
    const std::string host = private_check_host(*url.host);
    if (const auto address = engine::parse_ip(host)) return is_private_ip(*address);
    // The leading dot matters: "app.localhost" matches, "mylocalhost" does not.
    return host == "localhost" || host.ends_with(".localhost");
}

// Blocks the caller until the look-up ends, so calling it on a thread that drives `runtime` could
// leave the look-up with nothing to run it.
bool resolves_to_private_host(const engine::WhatwgUrl& url, engine::Runtime& runtime,
                              const ToolNetworkSettings& network) {
    if (is_private_host(url)) return true;
    if (!url.host || url.host->empty()) return false;
    const std::string host = private_check_host(*url.host);
    // A literal address was already judged in full by is_private_host, so there is nothing to look
    // up.
    if (engine::parse_ip(host)) return false;
    const std::uint16_t port = url.port.value_or(engine::default_port(url.scheme));
    std::optional<std::vector<asio::ip::address>> addresses;
    try {
        addresses = runtime.block_on(private_check_within_limit(host, port, network));
    } catch (const std::exception&) {
        return false;
    }
    // One private address among several is enough; a look-up that gave no list counts as not
    // private.
    return addresses && std::ranges::any_of(*addresses, is_private_ip);
}

}  // namespace harvel::tools
