#pragma once
// The engine's settings for a session's network choices.

#include <libtorrent/settings_pack.hpp>

#include "torrent/session/session_config.h"

namespace harvel::torrent {

// Listening on `port` (0: any). Alerts are left to the caller's mask.
lt::settings_pack session_options(const SessionConfig& config, const NetChoices& choices, std::uint16_t port);

}  // namespace harvel::torrent
