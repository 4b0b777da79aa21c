/*
 * Guards one shared map of entries with a mutex: readers take a shared pointer under the lock and
 * copy from it after letting go, and writers put new entries in place of old ones without changing
 * them. Each store gets a rising sequence number, which the merge compares with the number its
 * refresh began at to decide which of the two stands. A newly watched key, a changed interval or a
 * stop wakes whoever waits on the condition variable.
 */
#include "torrent/watch/torrent_table.h"

namespace harvel::torrent {
namespace {

SharedEntry entry_of(TorrentTable& table, const std::string& key) {
    const std::scoped_lock held(table.mutex);
    const auto found = table.entries.find(key);
    return found == table.entries.end() ? nullptr : found->second;
}

}  // namespace

SharedEntry torrent_entry(TorrentTable& table, const std::string& key) { return entry_of(table, key); }

std::uint64_t table_generation(TorrentTable& table) {
    const std::scoped_lock held(table.mutex);
    return table.generation;
}

std::optional<TorrentSnapshot> torrent_snapshot(TorrentTable& table, const std::string& key) {
    const SharedEntry entry = entry_of(table, key);
    if (!entry) return std::nullopt;
    return entry->snapshot;
}

TorrentDetails torrent_details(TorrentTable& table, const std::string& key, TorrentTable::Clock::time_point now) {
    // The key is watched first, so an ask that finds no details yet still puts it before the next
    // pass.
    watch_torrent(table, key, now);
    const SharedEntry entry = entry_of(table, key);
    if (!entry || !entry->details) return {};
    return *entry->details;
}

std::shared_ptr<const EngineTorrent> torrent_handle(TorrentTable& table, const std::string& key) {
    const SharedEntry entry = entry_of(table, key);
    return entry ? entry->handle : nullptr;
}

void watch_torrent(TorrentTable& table, const std::string& key, TorrentTable::Clock::time_point now) {
    bool first = false;
    {
        const std::scoped_lock held(table.mutex);
        // The second member is true only for a new key; asking again just renews the time and
        // wakes nobody.
        first = table.watched.insert_or_assign(key, now).second;
        if (first) table.wake = true;
    }
    if (first) table.changed.notify_all();
}

void stop_refresher(TorrentTable& table) {
    {
        const std::scoped_lock held(table.mutex);
        table.stop = true;
    }
    table.changed.notify_all();
}

void set_refresh_interval(TorrentTable& table, std::chrono::milliseconds interval) {
    {
        const std::scoped_lock held(table.mutex);
        // The same interval again is no change, so setting it repeatedly doesn't force a pass each
        // time.
        if (table.interval == interval) return;
        table.interval = interval;
        table.wake = true;
    }
    table.changed.notify_all();
}

void store_entry(TorrentTable& table, const std::string& key, std::optional<TorrentEntry> entry) {
    const std::scoped_lock held(table.mutex);
    // Recorded for a removal too, or a refresh already under way would bring the torrent back.
    table.stored[key] = ++table.sequence;
    ++table.generation;
    if (!entry) {
        table.entries.erase(key);
        return;
    }
    const auto old = table.entries.find(key);
    if (old != table.entries.end() && old->second->details) entry->details = old->second->details;
    table.entries[key] = std::make_shared<const TorrentEntry>(std::move(*entry));
}

void merge_refresh_locked(TorrentTable& table, std::uint64_t start_sequence, EntryMap fresh) {
    for (auto stored = table.stored.begin(); stored != table.stored.end();) {
        // A refresh begun at 5 yields to a store numbered 6; one begun at 6 came after that store,
        // so its record is dropped.
        if (stored->second <= start_sequence) {
            stored = table.stored.erase(stored);
            continue;
        }
        const auto current = table.entries.find(stored->first);
        if (current != table.entries.end()) {
            fresh[stored->first] = current->second;
        } else {
            fresh.erase(stored->first);
        }
        ++stored;
    }
    // A quiet session's refresh hands back the very entries it was given.
    if (fresh != table.entries) ++table.generation;
    table.entries = std::move(fresh);
}

}  // namespace harvel::torrent
