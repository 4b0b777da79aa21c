#pragma once
// The proxy the torrent session may use: the torrent engine takes only a
// SOCKS5 address, so only a manual "socks5://" or "socks5h://" proxy of the
// settings counts. The address carries the proxy password for the torrent
// controller alone: never log it or put it in an error text unredacted.

#include <optional>
#include <string>

#include "model/settings/settings.h"

namespace harvel::model {

// None unless the proxy is manual and a SOCKS5 address that parses.
std::optional<std::string> torrent_proxy_url(const Settings& settings);

}  // namespace harvel::model
