#pragma once
// Which tracker and web seed addresses we may contact: http, https and udp (udp not
// behind a proxy for peers) on a host that is neither on this computer nor
// on the local network. Host names are judged by their text, and by the
// names a look-up found to lead there (named_hosts.h); nothing here
// resolves one.

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace harvel::torrent {

using Ipv6Address = std::array<std::uint8_t, 16>;

// Host names, as an address's parsed host reads them (lower case).
using HostNames = std::set<std::string, std::less<>>;

// `refused`: host names refused besides those the text shows.
bool tracker_url_ok(std::string_view address, bool refuse_udp, const HostNames& refused = {});
// A web seed (BEP 19): http or https, on a host as public as a tracker's.
bool web_seed_url_ok(std::string_view address, const HostNames& refused = {});

// IPv4 as a number in host order (127.0.0.1 is 0x7F000001).
bool is_public_address(std::uint32_t ipv4);
bool is_public_address(const Ipv6Address& ipv6);

}  // namespace harvel::torrent
