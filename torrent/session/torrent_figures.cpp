// What the windows and the console read of a torrent and set on it every
// frame: its files, its own limits and download mode, its figures now.

#include <libtorrent/session.hpp>
#include <libtorrent/settings_pack.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>

#include "torrent/renames/rename_table.h"
#include "torrent/session/torrent_key.h"
#include "torrent/session/torrent_limits.h"
#include "torrent/watch/status_snapshot.h"

namespace harvel::torrent {
namespace {

// Finds a torrent by its key, reads or sets it through the engine's handle, and answers a missing
// one with none, false or not_in_list. The setters first compare with what the engine or the
// session already holds, so a call repeated each frame with the same values changes nothing. What
// the handle can't tell is kept in the session: the mode set last under modes_lock, file errors
// under file_errors_lock, the limits last handed over in handed_limits.
constexpr std::uint8_t mode_in_order = 0;
constexpr std::uint8_t mode_ends_first = 1;
// Also the top of the range: set_torrent_mode takes a larger number as this one. The two modes
// below it both set the engine's sequential flag, and only mode_ends_first touches piece
// priorities as well.
constexpr std::uint8_t mode_normal = 2;

// The engine's paths of a multi-file torrent start with its folder; ours
// are inside it.
std::filesystem::path inside_torrent(const std::filesystem::path& path) {
    // A path of one part has no folder to drop and stays whole; `folder/sub/a.bin` becomes
    // `sub/a.bin`.
    if (std::distance(path.begin(), path.end()) < 2) return path;
    std::filesystem::path inside;
    for (auto part = std::next(path.begin()); part != path.end(); ++part) inside /= *part;
    return inside;
}

// The first and the last piece of every chosen file at `priority`, the
// others of those pieces back to what their files give them.
void prioritise_file_ends(const lt::torrent_handle& handle, const lt::torrent_info& info, bool first) {
    const lt::file_storage& files = info.files();
    const auto priorities = handle.get_file_priorities();
    std::vector<std::pair<lt::piece_index_t, lt::download_priority_t>> pieces;
    for (const lt::file_index_t index : files.file_range()) {
        const auto file = static_cast<std::size_t>(static_cast<int>(index));
        // A file past the end of the engine's list counts as chosen at the default priority.
        const lt::download_priority_t chosen = file < priorities.size() ? priorities[file] : lt::default_priority;
        // An empty file has no last byte: its size less 1 would be -1 in map_file below. A file
        // not chosen is skipped, or raising its ends would fetch parts of it.
        if (chosen == lt::dont_download || files.file_size(index) == 0 || files.pad_file_at(index)) continue;
        const lt::download_priority_t priority = first ? lt::top_priority : chosen;
        pieces.emplace_back(files.map_file(index, 0, 1).piece, priority);
        // With pieces of 16,384 bytes, a file of 40,000 bytes at the torrent's start gives piece 0
        // and, for byte 39,999, piece 2. A file inside one piece lists that piece twice at the
        // same priority.
        pieces.emplace_back(files.map_file(index, files.file_size(index) - 1, 1).piece, priority);
    }
    if (!pieces.empty()) handle.prioritize_pieces(pieces);
}

// True only when the engine was given a new value; false covers both a session without an engine
// and a limit already in force.
bool set_session_limit(TorrentSession& session, lt::settings_pack::int_types name, bool on, std::uint64_t rate) {
    if (!session.engine.session) return false;
    const int limit = clamp_rate(on, rate);
    // clamp_rate writes no limit as 0, so a negative engine value is brought to 0 too. Otherwise
    // -1 against 0 would count as a change on every call.
    const auto none = [](int engine_limit) { return engine_limit <= 0 ? 0 : engine_limit; };
    if (none(session.engine.session->get_settings().get_int(name)) == limit) return false;
    lt::settings_pack pack;
    pack.set_int(name, limit);
    session.engine.session->apply_settings(std::move(pack));
    return true;
}

}  // namespace

bool set_session_download_limit(TorrentSession& session, bool on, std::uint64_t rate) {
    return set_session_limit(session, lt::settings_pack::download_rate_limit, on, rate);
}

bool set_session_upload_limit(TorrentSession& session, bool on, std::uint64_t rate) {
    return set_session_limit(session, lt::settings_pack::upload_rate_limit, on, rate);
}

std::optional<TorrentFiles> torrent_files(TorrentSession& session, const std::string& key, bool from_folder) {
    const auto handle = torrent_by_key(session, key);
    if (!handle) return std::nullopt;
    const auto info = handle->torrent_file();
    // A torrent added by magnet has no file list until its metadata arrives; the answer is none
    // then, as for an unknown key.
    if (!info) return std::nullopt;
    TorrentFiles listed;
    // The names the torrent came with, whatever the engine has renamed since; the renames kept for
    // this key are laid over them below.
    const lt::file_storage& files = info->orig_files();
    for (const lt::file_index_t index : files.file_range()) {
        // Pad files are listed too, with their mark, so a position in the list equals the engine's
        // file index when the renames are applied.
        listed.files.push_back({inside_torrent(files.file_path(index)), static_cast<std::uint64_t>(files.file_size(index)),
                                files.pad_file_at(index)});
    }
    if (from_folder) {
        apply_rename(session.folder, key, listed.files);
    } else {
        apply_cached_rename(key, listed.files);
    }
    listed.selected = selected_files(*handle);
    listed.piece_length = static_cast<std::uint32_t>(info->piece_length());
    return listed;
}

std::optional<TorrentLimits> torrent_limits(TorrentSession& session, const std::string& key) {
    const auto handle = torrent_by_key(session, key);
    if (!handle) return std::nullopt;
    return TorrentLimits{limit_read(handle->download_limit()), limit_read(handle->upload_limit())};
}

std::optional<TorrentError> set_torrent_limits(TorrentSession& session, const std::string& key, bool download_on,
                                               std::uint64_t download, bool upload_on, std::uint64_t upload) {
    std::optional<TorrentError> error;
    // Clamped before comparing, so rates of 1 and 16,384 make the same pair and the second costs
    // no engine call.
    const HandedLimits::Pair pair{clamp_rate(download_on, download), clamp_rate(upload_on, upload)};
    // The body runs only if the key was last handed another pair. On an unchanged frame even the
    // look-up is skipped and `error` stays empty.
    session.handed_limits.hand_once(key, pair, [&] {
        auto handle = torrent_by_key(session, key);
        if (!handle) {
            error = not_in_list;
            // False makes hand_once drop the key, so the next call tries again.
            return false;
        }
        hand_limits(*handle, pair.first, pair.second);
        // True even if hand_limits found the engine already at this pair: it is in force and worth
        // remembering.
        return true;
    });
    return error;
}

std::optional<TorrentError> set_torrent_mode(TorrentSession& session, const std::string& key, std::uint8_t mode) {
    const auto handle = torrent_by_key(session, key);
    if (!handle) return not_in_list;
    if (mode > mode_normal) mode = mode_normal;
    // Held to the end, so the flag, the piece priorities and the remembered mode change as one
    // step for other callers of these mode functions.
    const std::scoped_lock lock(session.modes_lock);
    const auto last = session.modes.find(key);
    const bool sequential = static_cast<bool>(handle->flags() & lt::torrent_flags::sequential_download);
    // With nothing remembered the flag alone decides, and it can't tell the two sequential modes
    // apart: a set flag reads as mode_in_order.
    const std::uint8_t now = last != session.modes.end() ? last->second : (sequential ? mode_in_order : mode_normal);
    // Both the remembered mode and the engine's flag must fit. Mode 1 remembered with the flag off
    // gives false == true, so the call goes on and sets the flag again.
    if (now == mode && sequential == (mode != mode_normal)) return std::nullopt;
    if (mode == mode_normal) {
        handle->unset_flags(lt::torrent_flags::sequential_download);
    } else {
        handle->set_flags(lt::torrent_flags::sequential_download);
    }
    // Only entering or leaving mode_ends_first changes priorities: 2 to 0 leaves them alone, 1 to
    // 0 puts the end pieces back.
    if ((mode == mode_ends_first) != (now == mode_ends_first)) {
        if (const auto info = handle->torrent_file()) prioritise_file_ends(*handle, *info, mode == mode_ends_first);
    }
    session.modes[key] = mode;
    return std::nullopt;
}

std::optional<std::uint8_t> torrent_mode(TorrentSession& session, const std::string& key) {
    const auto handle = torrent_by_key(session, key);
    if (!handle) return std::nullopt;
    const bool sequential = static_cast<bool>(handle->flags() & lt::torrent_flags::sequential_download);
    const std::scoped_lock lock(session.modes_lock);
    // The mode set last, unless the engine's own flag says otherwise.
    if (const auto last = session.modes.find(key); last != session.modes.end() && (last->second != mode_normal) == sequential) {
        return last->second;
    }
    // Reached with nothing remembered or with a memory the flag contradicts: mode 2 remembered
    // while the flag is set answers 0.
    return sequential ? mode_in_order : mode_normal;
}

std::expected<TorrentSnapshot, TorrentError> torrent_stats_now(TorrentSession& session, const std::string& key) {
    const auto handle = torrent_by_key(session, key);
    if (!handle) return std::unexpected(not_in_list);
    TorrentSnapshot snapshot = entry_of(handle->status(), *session.stall, key, StallTimer::Clock::now(), false).snapshot;
    // An error already in the snapshot wins; the session's file error fills in only when there is
    // none, and the phase changes together with it.
    if (!snapshot.error) {
        if (auto failed = torrent_file_error(session, key)) {
            snapshot.error = std::move(failed);
            snapshot.phase = 4;
        }
    }
    return snapshot;
}

bool dht_running(TorrentSession& session) { return session.dht_on; }

std::optional<std::string> torrent_file_error(TorrentSession& session, const std::string& key) {
    const std::scoped_lock lock(session.file_errors_lock);
    const auto found = session.file_errors.find(key);
    if (found == session.file_errors.end()) return std::nullopt;
    // Copied out under the lock, so the caller's text outlives a later clear.
    return found->second;
}

void clear_torrent_file_error(TorrentSession& session, const std::string& key) {
    const std::scoped_lock lock(session.file_errors_lock);
    session.file_errors.erase(key);
}

// Also false for a key that isn't 40 characters long and for a session without an engine.
bool has_torrent(TorrentSession& session, const std::string& key) { return torrent_by_key(session, key).has_value(); }

}  // namespace harvel::torrent
