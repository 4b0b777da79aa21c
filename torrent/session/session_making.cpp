#include "torrent/session/session_making.h"

#include "torrent/watch/session_entries.h"
#include "torrent/watch/stall_timer.h"

namespace harvel::torrent {

TorrentSession::~TorrentSession() { stop_torrent_session(*this); }

std::expected<SharedSession, std::string> make_torrent_session(const SessionConfig& config, const ListedKeys& listed,
                                                               RatePair download, RatePair upload) {
    auto engine = start_engine(config, listed);
    if (!engine) return std::unexpected(engine.error());
    apply_session_limits(*engine->session, session_rate_limit(download.on, download.rate),
                         session_rate_limit(upload.on, upload.rate));
    auto session = std::make_shared<TorrentSession>();
    session->torrents_folder = config.folder;
    session->folder = config.folder / "session";
    session->proxied = engine->proxied;
    session->engine = std::move(*engine);
    lt::session* running = session->engine.session.get();
    auto stall = std::make_shared<StallTimer>();
    auto reader = start_torrent_stats_thread(session->stats, [running, stall](const std::vector<std::string>& watched) {
        return build_torrent_entries(*running, *stall, watched);
    });
    if (reader) session->stats_reader.emplace(std::move(*reader));
    return session;
}

void stop_torrent_session(TorrentSession& session) {
    session.stats_reader.reset();  // joins "torrent stats" before the engine goes
    stop_engine(session.engine, session.torrents_folder);
}

}  // namespace harvel::torrent
