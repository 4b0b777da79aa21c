#pragma once
// The engine's session made from a configuration: its kept torrents
// repaired and restored, its listening port chosen and kept, how it
// reaches peers logged. Blocking (up to 5 s per listen attempt): callers
// run it on the blocking pool.

#include <libtorrent/session.hpp>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "torrent/session/kept_torrents.h"
#include "torrent/session/session_config.h"

namespace harvel::torrent {

struct StartedEngine {
    std::unique_ptr<lt::session> session;
    std::optional<std::uint16_t> port;  // the TCP port it listens on
    ListedKeys restored;
    bool proxied = false;
};

// The error is "torrents could not start: …", untranslated. The kept
// torrents' trackers and web seeds on `refused` hosts are left out.
std::expected<StartedEngine, std::string> start_engine(const SessionConfig& config, const ListedKeys& listed,
                                                       const HostNames& refused = {});

// Sets the session-wide limits by the pairs' rule.
void apply_session_limits(lt::session& session, std::optional<std::uint32_t> download,
                          std::optional<std::uint32_t> upload);

// Saves the DHT state, then ends the engine's session.
void stop_engine(StartedEngine& engine, const std::filesystem::path& torrents_folder);

}  // namespace harvel::torrent
