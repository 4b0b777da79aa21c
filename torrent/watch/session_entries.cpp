/*
 * Turns the engine's torrents into the entries of the table. A pass asks for changed statuses,
 * waits for the answer, then works on from the current entries: reports that alter a snapshot go
 * through entry_of, and the keys in the read set are fetched again by handle. Without an answer in
 * time it rebuilds the whole map. Both ways share one stall timer, and a changed entry is replaced
 * by a new shared object, not edited in place, so a holder of the old one keeps a steady view.
 */
#include "torrent/watch/session_entries.h"

#include <libtorrent/announce_entry.hpp>
#include <libtorrent/hex.hpp>
#include <libtorrent/torrent_info.hpp>

#include <algorithm>
#include <charconv>
#include <set>

#include "torrent/session/alert_pump.h"

#include "torrent/watch/engine_torrent.h"
#include "torrent/watch/status_snapshot.h"
#include "torrent/watch/status_updates.h"

namespace harvel::torrent {
namespace {

// The rows, the kept records and the look-ups name a torrent by its v1
// hash; a hybrid torrent's best hash is its v2 one, under which no row
// would find its entry.
std::string status_key(const lt::torrent_status& status) { return key_of(status.info_hashes); }

}  // namespace

// An empty priority list also gives none, since no file in it is left out. Priorities 4, 0, 4 give
// the indexes 0 and 2.
std::optional<std::vector<std::uint32_t>> selected_files(const lt::torrent_handle& handle) {
    const auto priorities = handle.get_file_priorities();
    if (std::ranges::none_of(priorities, [](lt::download_priority_t p) { return p == lt::dont_download; }))
        return std::nullopt;
    std::vector<std::uint32_t> chosen;
    for (std::size_t i = 0; i < priorities.size(); ++i)
        if (priorities[i] != lt::dont_download) chosen.push_back(static_cast<std::uint32_t>(i));
    return chosen;
}

namespace {

TorrentDetails details_of(const lt::torrent_handle& handle) {
    TorrentDetails details;
    std::vector<lt::peer_info> peers;
    handle.get_peer_info(peers);
    for (const lt::peer_info& peer : peers) details.peers.push_back(peer_row(peer));
    sort_peers(details.peers);
    for (const lt::announce_entry& tracker : handle.trackers()) details.trackers.push_back(tracker.url);
    std::ranges::sort(details.trackers);
    // query_pieces is asked for because the engine leaves the piece bitfield empty without it.
    const lt::torrent_status status = handle.status(lt::torrent_handle::query_pieces);
    // torrent_file is null until the metadata is known; the count 0 then gives no piece flags at
    // all.
    const auto info = handle.torrent_file();
    details.pieces = piece_flags(status.pieces, info ? info->num_pieces() : 0);
    return details;
}

}  // namespace

TorrentEntry entry_of(const lt::torrent_status& status, StallTimer& stall, const std::string& key,
                      StallTimer::Clock::time_point now, bool watched) {
    // Piece granularity counts only whole pieces, which is cheaper for the engine than adding up
    // the blocks of unfinished ones. A negative count becomes 0, as a cast to unsigned would make
    // it huge.
    std::vector<std::uint64_t> file_progress;
    for (const std::int64_t bytes : status.handle.file_progress(lt::torrent_handle::piece_granularity))
        file_progress.push_back(static_cast<std::uint64_t>(std::max<std::int64_t>(bytes, 0)));
    TorrentEntry entry;
    entry.snapshot = snapshot_from_status(status, std::move(file_progress), stall, key, now);
    // Counted only where has_no_peer_source could still answer yes; other torrents keep the
    // fields' defaults and cost no extra calls to the engine.
    if (entry.snapshot.phase == 1 && entry.snapshot.known_peers == 0) {
        entry.snapshot.trackers = static_cast<std::uint32_t>(status.handle.trackers().size());
        entry.snapshot.web_seeds =
            static_cast<std::uint32_t>(status.handle.url_seeds().size() + status.handle.http_seeds().size());
    }
    entry.selected = selected_files(status.handle);
    if (watched) entry.details = details_of(status.handle);
    entry.handle = std::make_shared<const EngineTorrent>(EngineTorrent{status.handle});
    return entry;
}

std::optional<lt::torrent_handle> find_torrent(const lt::session& session, std::string_view key) {
    // Length alone picks the reading: 40 characters are taken as a hash and never tried as a
    // number.
    if (key.size() == 40) {
        lt::sha1_hash hash;
        if (!lt::aux::from_hex(key, hash.data())) return std::nullopt;
        lt::torrent_handle handle = session.find_torrent(hash);
        if (!handle.is_valid()) return std::nullopt;
        return handle;
    }
    // from_chars takes no plus sign, so one is cut off first. "+12" finds torrent 12, while "12x",
    // a lone "+" and 4294967296, one past the 32-bit range, give none.
    if (key.starts_with('+')) key.remove_prefix(1);
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    if (key.empty() || error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    for (lt::torrent_handle& handle : session.get_torrents())
        if (handle.id() == number) return handle;
    return std::nullopt;
}

EntryMap build_torrent_entries(const lt::session& session, StallTimer& stall, const std::vector<std::string>& watched,
                               StallTimer::Clock::time_point now) {
    EntryMap entries;
    for (const lt::torrent_status& status : session.get_torrent_status([](const lt::torrent_status&) { return true; })) {
        const std::string key = status_key(status);
        const bool is_watched = std::ranges::find(watched, key) != watched.end();
        entries[key] = std::make_shared<const TorrentEntry>(entry_of(status, stall, key, now, is_watched));
    }
    return entries;
}

namespace {

constexpr auto answer_limit = std::chrono::milliseconds(500);
constexpr auto recount_every = std::chrono::seconds(30);

// The keys whose entries are read again by handle this pass: the touched,
// the watched (their details), the checks (their progress goes unreported
// and feeds the stall rule) and, at a recount, the torrents the table lacks.
std::set<std::string> keys_to_read(const ChangedTorrents& changed, const std::vector<std::string>& watched,
                                   const EntryMap& entries, const StallTimer& stall) {
    std::set<std::string> keys = changed.touched;
    keys.insert(watched.begin(), watched.end());
    // A stalled check has its checking flag off, so the loop over the entries misses it; the
    // timer's keys bring it in, so that its next move is seen.
    for (const std::string& key : stall.tracked()) keys.insert(key);
    for (const auto& [key, entry] : entries)
        if (entry->snapshot.checking) keys.insert(key);
    return keys;
}

// Every torrent of the session by key: entries of torrents gone are
// dropped, and those missing are added to `read`.
void recount(const lt::session& session, EntryMap& entries, std::set<std::string>& read) {
    std::set<std::string> present;
    for (const lt::torrent_handle& handle : session.get_torrents()) present.insert(key_of(handle.info_hashes()));
    std::erase_if(entries, [&](const auto& entry) { return !present.contains(entry.first); });
    for (const std::string& key : present)
        if (!entries.contains(key)) read.insert(key);
}

}  // namespace

EntryMap refresh_torrent_entries(lt::session& session, EntryPass& pass, const std::vector<std::string>& watched,
                                 EntryMap current, StallTimer::Clock::time_point now) {
    // The count must go up before the engine is asked: an answer delivered first would not be
    // counted off, and await would then wait out its limit for it.
    pass.updates->expect();
    session.post_torrent_updates({});
    std::optional<ChangedTorrents> changed = pass.updates->await(answer_limit);
    pass.quiet = false;
    // A full read covers every torrent, so it counts as a recount and the next one is due 30 s
    // later.
    if (!changed || !pass.last_recount) {
        pass.last_recount = now;
        return build_torrent_entries(session, *pass.stall, watched, now);
    }
    EntryMap entries = std::move(current);
    std::set<std::string> read = keys_to_read(*changed, watched, entries, *pass.stall);
    if (now - *pass.last_recount >= recount_every) {
        pass.last_recount = now;
        recount(session, entries, read);
    }
    bool changed_any = !read.empty();
    std::unordered_map<std::string, const lt::torrent_status*> reported;
    // Later reports overwrite earlier ones for the same key, so the newest stands. The pointers
    // lead into changed->statuses, which must stay untouched while they are used.
    for (const lt::torrent_status& status : changed->statuses) reported[status_key(status)] = &status;
    for (const auto& [key, status] : reported) {
        if (read.contains(key) || !status->handle.is_valid()) continue;
        // A report that changes nothing shown (the engine reports a save
        // of resume data too) costs no read of its files.
        const auto old = entries.find(key);
        if (old != entries.end()) {
            // The old file progress is lent to the comparison, so the files need not be read for
            // it. If anything else differs, entry_of takes the snapshot again; the same progress
            // and the same now leave the stall timer as it was.
            TorrentSnapshot fresh = snapshot_from_status(*status, old->second->snapshot.file_progress, *pass.stall, key, now);
            fresh.trackers = old->second->snapshot.trackers;  // counted by handle, as the entry was read
            fresh.web_seeds = old->second->snapshot.web_seeds;
            if (fresh == old->second->snapshot) continue;
        }
        entries[key] = std::make_shared<const TorrentEntry>(entry_of(*status, *pass.stall, key, now, false));
        changed_any = true;
    }
    pass.quiet = !changed_any;
    for (const std::string& key : read) {
        const auto handle = find_torrent(session, key);
        if (!handle) {
            entries.erase(key);
            continue;
        }
        const bool is_watched = std::ranges::find(watched, key) != watched.end();
        entries[key] = std::make_shared<const TorrentEntry>(entry_of(handle->status({}), *pass.stall, key, now, is_watched));
    }
    return entries;
}

// Details are left out even for a watched torrent; the next pass that has the key among its
// watched ones reads them again.
void refresh_torrent(TorrentTable& table, const lt::session& session, StallTimer& stall, const std::string& key) {
    const auto handle = find_torrent(session, key);
    if (!handle) {
        store_entry(table, key, std::nullopt);
        return;
    }
    store_entry(table, key, entry_of(handle->status(), stall, key, StallTimer::Clock::now(), false));
}

}  // namespace harvel::torrent
