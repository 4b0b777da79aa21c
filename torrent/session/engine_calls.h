#pragma once
// The engine side of the session operations, in plain types, for the
// runtime side's coroutines (torrent_ops.h): the async runtime's asio and
// the engine's Boost.Asio can't meet in one file. Answers that wait for
// the engine come through the callbacks, on the session's strand.

#include <filesystem>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "torrent/intake/lookup_progress.h"
#include "torrent/metainfo/torrent_info.h"
#include "torrent/session/session_config.h"
#include "torrent/torrent_error.h"

namespace harvel::torrent {

using LookupAnswer = std::expected<TorrentInfo, TorrentError>;

// .torrent bytes listed without the engine: read, checked and filtered.
LookupAnswer list_torrent_bytes(TorrentSession& session, std::string_view bytes);

// A magnet link added list-only; the key, or why it could not be added.
// `done` runs once, when the file list arrives or the engine gives up.
std::expected<std::string, TorrentError> begin_magnet_lookup(TorrentSession& session, std::string_view link,
                                                             std::shared_ptr<MagnetLookup> progress,
                                                             std::function<void(LookupAnswer)> done);
// Removes the look-up's torrent at once when it is still there.
void end_magnet_lookup(TorrentSession& session, const std::string& key);

struct AddRequest {
    std::string metainfo;  // the .torrent bytes
    std::filesystem::path folder;
    std::optional<std::vector<std::size_t>> files;  // none: every file
    std::vector<std::string> peers;                 // "a.b.c.d:p" or "[v6]:p"
    bool paused = false;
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

// The resume data of every managed torrent that changed since its last save.
void save_changed_resume_data(TorrentSession& session);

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
// The engine's own unpause, with peers to ask: the kill test's probe
// resumes the torrent its restart brought back paused.
void unpause_in_engine(TorrentSession& session, const std::string& key, const std::vector<std::string>& peers);

// The keys of the engine's torrents, look-ups included.
std::vector<std::string> engine_keys(const TorrentSession& session);

}  // namespace harvel::torrent
