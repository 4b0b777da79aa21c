#pragma once
// The names in a torrent's tracker and web seed addresses, looked up before
// the engine is handed them: a name that resolves to this computer or its
// network (the rule of engine/net/outside_links.h) goes with every address
// on it, as an address written that way does (tracker_url.h). The engine
// looks each name up again when it calls and has no hook for its answers:
// a name that turns to such an address later is met only by the engine's
// own ssrf_mitigation (a tracker on loopback only at its announce path, a
// web seed never redirected from outside into the local network).

#include <asio/awaitable.hpp>
#include <string>
#include <vector>

#include "torrent/trackers/tracker_lists.h"
#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {

// The host names (no IP addresses) of `addresses`, each once.
HostNames host_names_of(const std::vector<std::string>& addresses);

// Those of `names` that resolve, now, to an address the rule refuses,
// each logged with its reason. A name that does not resolve is kept: the
// engine cannot reach it either.
asio::awaitable<HostNames> names_reaching_here(HostNames names);

}  // namespace harvel::torrent
