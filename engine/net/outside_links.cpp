/*
 * Decides which addresses a link from elsewhere may reach, and words the refusal. The yes-or-no
 * check and the range list both rest on the local-network rule and the same loopback switch, so
 * they must change together. The switch is read on first use and then fixed for the process.
 */
#include "engine/net/outside_links.h"

#include <cstdlib>

#include "engine/net/ip_rules.h"
#include "engine/net/local_ranges.h"
#include "engine/net/outside_link_ranges.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::engine {

bool loopback_links_allowed_by(const char* value) { return value != nullptr; }

bool loopback_links_allowed() {
    static const bool allowed = loopback_links_allowed_by(std::getenv("QRV_TEST_LOOPBACK_LINKS"));
    return allowed;
}

bool outside_link_may_reach(const asio::ip::address& address) {
    if (!is_local_network_ip(address)) return true;
    return loopback_links_allowed() && is_loopback_ip(address);
}

std::vector<AddressTextRange> refused_outside_link_ranges() {
    std::vector<AddressTextRange> ranges;
    for (const IpRange& range : local_network_ranges()) {
        // Both ends must be loopback, so a wider range that merely contains ::1 is kept whole.
        if (loopback_links_allowed() && is_loopback_ip(range.first) && is_loopback_ip(range.last)) continue;
        ranges.push_back({range.first.to_string(), range.last.to_string()});
    }
    return ranges;
}

bool names_held_to_rule(const std::optional<std::string>& remote_ip, bool proxied) {
    if (proxied || !remote_ip) return true;
    const auto address = parse_ip(*remote_ip);
    return !address || outside_link_may_reach(*address);
}

std::string outside_link_refusal(const asio::ip::address& address) {
    return i18n::format_named(
        i18n::tr("{address} is on this computer or its network, which a link from elsewhere may not reach"),
        {{"address", address.to_string()}});
}

}  // namespace harvel::engine
