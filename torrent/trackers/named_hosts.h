#pragma once
// The names in a torrent's tracker and web seed addresses, looked up before
// the engine is handed them: a name whose look-up fails, or that resolves
// to this computer or its network (the rule of engine/net/outside_links.h),
// goes with every address on it, as an address written that way does
// (tracker_url.h). The engine looks each name up again when it calls and
// has no hook for its answers; what it connects to is held to the rule by
// its IP filter (session/blocklist_load.h), so a name that answers
// otherwise later still reaches nothing here. This look-up only leaves the
// names out at once and says so.

#include <asio/awaitable.hpp>
#include <map>
#include <string>
#include <vector>

#include "torrent/trackers/tracker_lists.h"
#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {

// The host names (no IP addresses) of `addresses`, each once.
HostNames host_names_of(const std::vector<std::string>& addresses);

// Each name left out, with why, worded for the user.
using LeftOutNames = std::map<std::string, std::string>;

// Those of `names` whose look-up fails or finds an address the rule
// refuses, each logged with its reason. The names are looked up together,
// a few at a time, within one time limit for them all, on the blocking
// pool: a slow resolver costs that limit once.
asio::awaitable<LeftOutNames> names_left_out(HostNames names);

// Only the names of names_left_out.
asio::awaitable<HostNames> names_reaching_here(HostNames names);
HostNames names_of(const LeftOutNames& left);

// A row log's line for each of `hosts` that `left` holds: that its
// trackers and web seeds are left out, and why.
std::vector<std::string> left_out_lines(const HostNames& hosts, const LeftOutNames& left);

}  // namespace harvel::torrent
