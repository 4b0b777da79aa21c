#pragma once
// A torrent of the session by its key. Only the 40-digit info hash names
// one here: the engine has no torrent numbers of its own to offer.

#include <optional>
#include <string>

#include "torrent/session/session_making.h"
#include "torrent/watch/session_entries.h"

namespace harvel::torrent {

inline std::optional<lt::torrent_handle> torrent_by_key(TorrentSession& session, const std::string& key) {
    if (!session.engine.session || key.size() != 40) return std::nullopt;
    return find_torrent(*session.engine.session, key);
}

inline const TorrentError not_in_list{TorrentError::Kind::Unknown, {}, {}};

}  // namespace harvel::torrent
