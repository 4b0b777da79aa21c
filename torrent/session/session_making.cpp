#include "torrent/session/session_making.h"

#include <libtorrent/alert_types.hpp>

#include <chrono>

#include "torrent/watch/session_entries.h"

namespace harvel::torrent {
namespace {

constexpr auto resume_wait = std::chrono::seconds(3);
constexpr int quiet_stretch = 4;

// The last resume data, taken straight from the engine: the strand no
// longer takes alerts.
void save_last_resume_data(TorrentSession& session) {
    lt::session& engine = *session.engine.session;
    int waiting = request_resume_data(engine, *session.records, true);
    const auto deadline = std::chrono::steady_clock::now() + resume_wait;
    while (waiting > 0 && std::chrono::steady_clock::now() < deadline) {
        engine.wait_for_alert(std::chrono::duration_cast<lt::time_duration>(deadline - std::chrono::steady_clock::now()));
        std::vector<lt::alert*> alerts;
        engine.pop_alerts(&alerts);
        for (const lt::alert* alert : alerts) {
            if (const auto* saved = lt::alert_cast<lt::save_resume_data_alert>(alert)) {
                session.records->save_resume(*saved, true);  // the last save keeps the counters too
                --waiting;
            } else if (lt::alert_cast<lt::save_resume_data_failed_alert>(alert)) {
                --waiting;  // unchanged since its last save, or gone
            }
        }
    }
}

}  // namespace

TorrentSession::~TorrentSession() { stop_torrent_session(*this); }

std::expected<SharedSession, std::string> make_torrent_session(const SessionConfig& config, const ListedKeys& listed,
                                                               const HostNames& refused, RatePair download,
                                                               RatePair upload,
                                                               std::shared_ptr<SessionRuntime> runtime, StrandPost post) {
    auto engine = start_engine(config, listed, refused);
    if (!engine) return std::unexpected(engine.error());
    apply_session_limits(*engine->session, session_rate_limit(download.on, download.rate),
                         session_rate_limit(upload.on, upload.rate));
    auto session = std::make_shared<TorrentSession>();
    session->torrents_folder = config.folder;
    session->folder = config.folder / "session";
    session->proxied = engine->proxied;
    session->dht_on = net_choices(config).dht_on;
    session->engine = std::move(*engine);
    session->records = std::make_unique<SessionRecords>(session->folder);
    lt::session* running = session->engine.session.get();
    auto pass = std::make_shared<EntryPass>(EntryPass{session->stall, session->updates, std::nullopt});
    RefresherOptions refresher;
    // A session of finished torrents that nobody watches is read every few
    // intervals, not every one: most of its idle cost is this reading.
    refresher.quiet_stretch = quiet_stretch;
    refresher.last_pass_quiet = [pass] { return pass->quiet; };
    auto reader = start_torrent_stats_thread(
        session->stats,
        [running, pass](const std::vector<std::string>& watched, EntryMap current) {
            return refresh_torrent_entries(*running, *pass, watched, std::move(current));
        },
        std::move(refresher));
    if (reader) session->stats_reader.emplace(std::move(*reader));
    session->runtime = std::move(runtime);
    session->alerts = std::make_shared<AlertPump>(*running, std::move(post));
    watch_session_alerts(*session);
    return session;
}

void stop_torrent_session(TorrentSession& session) {
    if (session.stopped) return;
    session.stopped = true;
    session.updates->close();       // a pass waiting for the engine's answer ends now
    session.stats_reader.reset();  // joins "torrent stats" before the engine goes
    if (session.alerts) session.alerts->stop();
    if (!session.engine.session) return;
    std::vector<std::function<void(LookupAnswer)>> waiting;
    {
        const std::scoped_lock lock(session.lookups_lock);
        for (auto& [key, lookup] : session.lookups) {
            session.engine.session->remove_torrent(lookup.handle, lt::session::delete_partfile);
            if (lookup.done) waiting.push_back(std::move(lookup.done));
        }
        session.lookups.clear();
    }
    // A look-up still waiting ends now, not at its limit.
    for (auto& done : waiting) done(std::unexpected(engine_error("the torrent session stopped")));
    if (session.records) save_last_resume_data(session);
    stop_engine(session.engine, session.torrents_folder);
}

}  // namespace harvel::torrent
