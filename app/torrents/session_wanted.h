#pragma once
// The torrent session the application wants, from the settings' network
// choices, and the adapter binding its start reads.

#include <optional>

#include "model/torrent_options/torrent_net_options.h"
#include "torrent/session/torrent_session.h"

namespace harvel::app {

// None when the options are none: the settings ask for a proxy the
// torrent engine can't use, which the start reports.
std::optional<torrent::SessionConfig> wanted_session_config(const std::optional<model::TorrentNetOptions>& options);

// Each start of the session reads the program's adapter binding as it is then.
void read_adapter_binding_at_start(torrent::SessionHandles& handles);

}  // namespace harvel::app
