#pragma once
// The engine side of the session operations, in plain types, for the
// runtime side's coroutines (torrent_ops.h): the async runtime's asio and
// the engine's Boost.Asio can't meet in one file. Answers that wait for
// the engine come through the callbacks, on the session's strand.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "torrent/intake/lookup_progress.h"
#include "torrent/metainfo/torrent_info.h"
#include "torrent/session/session_config.h"
#include "torrent/torrent_error.h"
#include "torrent/trackers/tracker_url.h"
#include "torrent/watch/torrent_numbers.h"

namespace harvel::torrent {

using LookupAnswer = std::expected<TorrentInfo, TorrentError>;

// .torrent bytes listed without the engine: read, checked and filtered.
LookupAnswer list_torrent_bytes(TorrentSession& session, std::string_view bytes);

// The tracker and web seed addresses of the listed torrents the last
// session kept, in their metainfo and their resume data: what is looked up
// (named_hosts.h) before the engine gets them back.
std::vector<std::string> kept_named_addresses(const std::filesystem::path& session_folder, const ListedKeys& listed);

// The trackers and web seeds on `refused` hosts taken from every torrent
// the engine holds (the kept torrents' names, looked up once they are back);
// for each torrent that had some, its key and those hosts.
std::map<std::string, HostNames> leave_out_named_hosts(TorrentSession& session, const HostNames& refused);

// Lines for torrents' row logs (the hosts left out and why), kept until
// the application takes those of the keys it has a row for.
void keep_row_notes(TorrentSession& session, const std::string& key, std::vector<std::string> lines);
std::map<std::string, std::vector<std::string>> take_row_notes(TorrentSession& session,
                                                               const std::function<bool(const std::string&)>& has_row);

// A magnet link added list-only; the key, or why it could not be added.
// `done` runs once, when the file list arrives or the engine gives up.
// Trackers on `refused` hosts are left out (named_hosts.h).
std::expected<std::string, TorrentError> begin_magnet_lookup(TorrentSession& session, std::string_view link,
                                                             std::shared_ptr<MagnetLookup> progress,
                                                             std::function<void(LookupAnswer)> done,
                                                             const HostNames& refused = {});
// Removes the look-up's torrent at once when it is still there.
void end_magnet_lookup(TorrentSession& session, const std::string& key);

struct AddRequest {
    std::string metainfo;  // the .torrent bytes
    std::filesystem::path folder;
    std::optional<std::vector<std::size_t>> files;  // none: every file
    std::vector<std::string> peers;                 // "a.b.c.d:p" or "[v6]:p"
    bool paused = false;
    // The torrent's own folder under `folder` when it no longer has the
    // torrent's name (renamed after it finished); none: the name's.
    std::optional<std::filesystem::path> root = std::nullopt;
    // The engine's resume data of an earlier run: its pieces are trusted,
    // none is checked again.
    std::string resume = {};
    // The tracker and web seed hosts left out besides those refused by
    // their text (named_hosts.h).
    HostNames refused_names = {};
};

struct EngineAdd;  // what the engine is handed
std::expected<std::shared_ptr<EngineAdd>, TorrentError> prepare_add(TorrentSession& session, const AddRequest& request);
// The engine's add alone; the key it answers.
std::expected<std::string, TorrentError> engine_add(TorrentSession& session, EngineAdd& add);
// The records, the first resume data and the table's entry.
void finish_add(TorrentSession& session, const EngineAdd& add, const std::string& key);

// Starts the removal; `done` runs once the engine has removed the torrent
// (and its files, when asked). The error is at once.
std::optional<TorrentError> begin_forget(TorrentSession& session, const std::string& key, bool delete_files,
                                         std::function<void(std::optional<TorrentError>)> done);

// One round of resume saves: the managed torrents whose numbers moved
// since the last round, and every tenth round all of them, each saved
// when the engine has something new (see resume_rounds.h).
void save_changed_resume_data(TorrentSession& session);

// A live torrent announced again to its trackers (their minimum interval
// ignored) and the DHT; any other is left alone.
std::optional<TorrentError> reannounce_in_engine(TorrentSession& session, const std::string& key);
// The chosen files (none: every file) handed to the engine; whether the
// torrent then has every piece they need.
std::expected<bool, TorrentError> choose_files_in_engine(TorrentSession& session, const std::string& key,
                                                         const std::optional<std::vector<std::uint64_t>>& files);

// What a torrent taken out of the engine comes back with.
struct TakenOut {
    std::string resume;                              // the engine's resume data
    std::optional<std::vector<std::size_t>> files;  // chosen; none: every file
    bool paused = false;
};
// Asks for the torrent's resume data, noting its files and paused state;
// `done` runs on the session's strand with them. The error is at once.
std::optional<TorrentError> begin_take_out(TorrentSession& session, const std::string& key,
                                           std::function<void(std::expected<TakenOut, TorrentError>)> done);

// The TCP port the engine listens on now (a call into the engine); none
// while it listens on none.
std::optional<std::uint16_t> listening_port(TorrentSession& session);

struct SessionRuntime;
// The engine's session stopped in order (blocking; see session_making.h).
void stop_torrent_session(TorrentSession& session);
SessionRuntime& session_runtime(TorrentSession& session);

struct TorrentTable;
TorrentTable& session_table(TorrentSession& session);

// The pieces a torrent has, none when the engine lacks it.
std::optional<int> torrent_piece_count(TorrentSession& session, const std::string& key);
// True once the engine has read the torrent's resume data (or checked
// its files) and knows which pieces it has.
bool pieces_known(TorrentSession& session, const std::string& key);
// The pieces a resume file records; none when it can't be read.
std::optional<int> saved_piece_count(const std::filesystem::path& resume);
// Peers for a torrent to call now: the kill test's probe hands its
// seeder to the torrent its restart brought back.
void connect_torrent_peers(TorrentSession& session, const std::string& key, const std::vector<std::string>& peers);

// The engine's state of a torrent, as the operations act on it.
enum class EngineState : std::uint8_t {
    Checking = 0,
    CheckingThenPaused = 1,  // the check goes on; the torrent stays paused after it
    Live = 2,
    Paused = 3,
    Failed = 4,
};
std::expected<EngineState, TorrentError> engine_state(TorrentSession& session, const std::string& key);

// Paused at once, or as its data check ends; two requests give one pause.
std::optional<TorrentError> pause_in_engine(TorrentSession& session, const std::string& key);

// True while the torrent's pause waits for its check's end.
bool pause_pending(TorrentSession& session, const std::string& key);

// What a resume does after its first step.
struct ResumeStart {
    bool await_check = false;  // wait for the check's end, then `finish_resume`
    std::uint64_t pauses_asked = 0;
};
// A pending pause withdrawn; a stalled check (the session's stall rule at
// `now`) or a paused torrent resumed at once. `checked` runs once when the
// check of a torrent that must be awaited ends (or at once, when it
// already has).
std::expected<ResumeStart, TorrentError> begin_resume(TorrentSession& session, const std::string& key,
                                                      std::chrono::steady_clock::time_point now,
                                                      std::function<void()> checked);
// After the check: resumed when paused, unless a pause was asked since.
std::optional<TorrentError> finish_resume(TorrentSession& session, const std::string& key, std::uint64_t pauses_asked);

// Checks every piece again (`recheck`: the folder, the file choice, the
// paused state, the limits and the download mode stay), else takes the
// bytes' trackers without touching a piece and rewrites KEY.torrent;
// those on `refused` hosts are left out.
std::optional<TorrentError> relist_in_engine(TorrentSession& session, const std::string& key, std::string_view bytes,
                                             bool recheck, const HostNames& refused = {});

// A torrent's files as the files and properties windows list them.
struct TorrentFiles {
    std::vector<TorrentFile> files;  // in metainfo order, the user's rename applied
    std::optional<std::vector<std::uint32_t>> selected;  // none: every file
    std::uint32_t piece_length = 0;
};
// None when the key names no torrent or its metadata hasn't arrived: the
// rename from the process's table, or (`from_folder`) also the session
// folder's renames.json.
std::optional<TorrentFiles> torrent_files(TorrentSession& session, const std::string& key, bool from_folder = false);

struct TorrentLimits {
    std::optional<std::uint32_t> download;  // bytes per second, none: no limit
    std::optional<std::uint32_t> upload;
};
std::optional<TorrentLimits> torrent_limits(TorrentSession& session, const std::string& key);
// Clamped (torrent_limits.h), handed over only when the pair changed.
std::optional<TorrentError> set_torrent_limits(TorrentSession& session, const std::string& key, bool download_on,
                                               std::uint64_t download, bool upload_on, std::uint64_t upload);

// The session-wide limit of one direction, clamped as a torrent's, handed
// to the engine only when it differs from the engine's own (callers set it
// every frame); true when it was handed over.
bool set_session_download_limit(TorrentSession& session, bool on, std::uint64_t rate);
bool set_session_upload_limit(TorrentSession& session, bool on, std::uint64_t rate);

// The download mode: 0 in order, 1 in order with the first and last
// piece of every chosen file first, 2 (and any other byte) normal.
// Reaches the engine only when it changed.
std::optional<TorrentError> set_torrent_mode(TorrentSession& session, const std::string& key, std::uint8_t mode);
std::optional<std::uint8_t> torrent_mode(TorrentSession& session, const std::string& key);

// The snapshot computed now from the engine, past the table; a file the
// engine could not write or read is its error.
std::expected<TorrentSnapshot, TorrentError> torrent_stats_now(TorrentSession& session, const std::string& key);
// Whether the session started with its DHT (off in the settings, behind a
// proxy, or in the loopback test mode without nodes).
bool dht_running(TorrentSession& session);
// The file the engine last could not write or read for the torrent, in
// words; none since it was resumed, added or forgotten. The engine keeps
// such a torrent on, sharing only, with no error of its own: it is paused
// as the error comes, and this is its error.
std::optional<std::string> torrent_file_error(TorrentSession& session, const std::string& key);
void clear_torrent_file_error(TorrentSession& session, const std::string& key);
bool has_torrent(TorrentSession& session, const std::string& key);

// The keys of the engine's torrents, look-ups included.
std::vector<std::string> engine_keys(const TorrentSession& session);

}  // namespace harvel::torrent
