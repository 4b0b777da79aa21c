#pragma once
// The torrents the last session kept, brought back into a new one: the
// listed ones added paused, the others' records and files in the session
// folder deleted (their downloaded files stay).

#include <libtorrent/session.hpp>

#include <filesystem>
#include "torrent/session/session_config.h"
#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {

// Returns the keys added. Runs after `rewrite_session_json`. Trackers and
// web seeds on `refused` hosts (named_hosts.h) are left out, as at add,
// whether the resume data reads or the metainfo alone is there.
ListedKeys restore_kept_torrents(lt::session& session, const std::filesystem::path& session_folder,
                                 const std::filesystem::path& default_save_path, const ListedKeys& listed,
                                 bool refuse_udp, const HostNames& refused = {});

}  // namespace harvel::torrent
