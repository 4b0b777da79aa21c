#pragma once
// TorBox keeps a web download in the account's list for every link it
// unlocked. When the user removes such a download, every web download of
// the account made from that very link is deleted there too.

#include <asio/awaitable.hpp>
#include <optional>
#include <vector>

#include "debrid/outcome.h"
#include "debrid/registry.h"
#include "debrid/services/torbox/records.h"
#include "engine/url.h"

namespace harvel::debrid {

// The "webdl/mylist" answer's data member.
Outcome<std::vector<torbox::Item>> read_torbox_items(const JsonValue& data);

// The same address by the URL Standard: a host's letter case and an
// explicit default port do not count, a path's letter case does. An
// address that does not parse is no match.
bool same_link(std::string_view listed, const engine::Url& link);

// Nothing when no TorBox account takes the link, when the list was gone
// (FileUnavailable) or when every match was deleted; else the failure
// that ended the run (a failing delete ends it at once).
asio::awaitable<std::optional<Failure>> forget_torbox_link(AccountRegistry registry, engine::Url link);

}  // namespace harvel::debrid
