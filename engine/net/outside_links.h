#pragma once
// The one rule for an address that someone other than the user named (a
// web page's link or post, a torrent's web seed or tracker, a premium-link
// service's link, a feed's link, the remote's add): it never reaches this
// computer or the private, link-local or unique-local networks around it.
// It is applied to the address actually connected to, after every name
// look-up, so a name that resolves there, now or later, is refused too.
// Addresses the user typed or pasted stay the user's and are not held to it.
// What a document names (a playlist's streams, pieces and keys) is held to
// it unless the document itself came from this computer or its network:
// the user's own place names its own.
// DownloadOptions::public_peers_only holds a download to it (also on for
// one a premium-link service answers); through a proxy, the user's own,
// the target is held to it by what its host resolves to here.

#include <asio/ip/address.hpp>
#include <optional>
#include <string>

namespace harvel::engine {

// The loopback test mode: QRV_TEST_LOOPBACK_LINKS set (read once) lets
// this computer's loopback addresses through, so that a test's servers on
// 127.0.0.1 stand in for the sites; the networks around it stay refused.
bool loopback_links_allowed();
// The same on a given value of the variable (none: unset).
bool loopback_links_allowed_by(const char* value);

// Whether such an address may be connected to.
bool outside_link_may_reach(const asio::ip::address& address);

// The refusal's text for an address the rule refuses, worded once.
std::string outside_link_refusal(const asio::ip::address& address);

// The refusal for the first of `addresses` the rule refuses; none when it
// lets them all through.
template <class Addresses>
std::optional<std::string> outside_link_refusal_of(const Addresses& addresses) {
    for (const asio::ip::address& address : addresses) {
        if (!outside_link_may_reach(address)) return outside_link_refusal(address);
    }
    return std::nullopt;
}

// Whether what a document names is held to the rule, by the address its
// answer came from: held unless that is one the rule refuses, reached
// directly (through a proxy the address is the proxy's, which tells
// nothing of the document's place). An unknown address holds.
bool names_held_to_rule(const std::optional<std::string>& remote_ip, bool proxied);

}  // namespace harvel::engine
