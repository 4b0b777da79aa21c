#pragma once
// The running session's parts, made on the blocking pool: the engine's
// session with its kept torrents, the limits, the statistics thread, the
// alerts taken on the session's strand and the records kept current.

#include <libtorrent/torrent_handle.hpp>

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <optional>
#include <string>

#include "torrent/intake/lookup_progress.h"
#include "torrent/session/alert_pump.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/engine_start.h"
#include "torrent/session/pending_pauses.h"
#include "torrent/session/resume_rounds.h"
#include "torrent/session/session_records.h"
#include "torrent/session/torrent_limits.h"
#include "torrent/watch/stall_timer.h"
#include "torrent/watch/status_updates.h"
#include "torrent/watch/table_refresher.h"
#include "torrent/watch/torrent_table.h"

namespace harvel::torrent {

struct SessionRuntime;  // the runtime side's part (session_runtime.h)

// A magnet link being looked up: list-only, never recorded.
struct Lookup {
    lt::torrent_handle handle;
    std::vector<std::string> trackers;  // the filtered link's
    std::vector<std::string> peers;     // met so far, in the order met
    std::set<std::string> connected;
    std::shared_ptr<MagnetLookup> progress;
    std::function<void(LookupAnswer)> done;
};

struct TorrentSession {
    std::filesystem::path torrents_folder;
    std::filesystem::path folder;  // torrents_folder / "session"
    StartedEngine engine;
    std::shared_ptr<TorrentTable> stats = std::make_shared<TorrentTable>();
    std::shared_ptr<StallTimer> stall = std::make_shared<StallTimer>();
    std::shared_ptr<StatusUpdates> updates = std::make_shared<StatusUpdates>();
    std::optional<TorrentStats> stats_reader;  // none when its thread could not start
    bool proxied = false;
    bool dht_on = false;  // as it started (net_choices)
    std::shared_ptr<AlertPump> alerts;
    std::unique_ptr<SessionRecords> records;
    std::mutex notes_lock;
    std::map<std::string, std::vector<std::string>> row_notes;  // by key (engine_calls.h)
    std::mutex lookups_lock;
    std::map<std::string, Lookup> lookups;  // by key
    std::shared_ptr<SessionRuntime> runtime;
    PendingPauses pending_pauses;
    HandedLimits handed_limits;
    std::mutex modes_lock;
    std::map<std::string, std::uint8_t> modes;  // the download mode last set, by key
    std::mutex file_errors_lock;
    // The last file a torrent could not write or read, in words, by key:
    // the engine keeps such a torrent on, sharing only, with no error of
    // its own to show.
    std::map<std::string, std::string> file_errors;
    ResumeRounds resume_rounds;  // the half-minute saves' own, on their timer only
    bool stopped = false;
    ~TorrentSession();
};

std::expected<SharedSession, std::string> make_torrent_session(const SessionConfig& config, const ListedKeys& listed,
                                                               const HostNames& refused, RatePair download,
                                                               RatePair upload,
                                                               std::shared_ptr<SessionRuntime> runtime, StrandPost post);

// Takes the engine's alerts on the session's strand from now on: the
// look-ups' answers and counters, the resume data kept current.
void watch_session_alerts(TorrentSession& session);
// The pending pauses' part of it (torrent_controls.cpp).
bool pending_pause_alert(TorrentSession& session, const lt::alert& alert);

// Ends the statistics thread and the alerts, saves the resume data that
// changed and the DHT state, and ends the engine's session (blocking);
// the last reference does it when nobody called it before.
void stop_torrent_session(TorrentSession& session);

}  // namespace harvel::torrent
