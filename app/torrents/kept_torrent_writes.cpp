/*
 * Moves each noted file through three lists under one lock: noted, being written, ended.
 * `hand_over` takes all noted files and returns the step that writes them; `take_ended` then
 * collects the results. The entries are shared pointers, so a caller that got them from `of_rows`
 * can still ask `failure` about them after they left the lists.
 */
#include "app/torrents/kept_torrent_writes.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <utility>

#include "app/torrents/kept_torrents.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::app {
namespace {

// The caller must hold the lock.
bool holds_kept_write_of(const KeptTorrentWrites::Writes& writes, const std::string& key) {
    return std::ranges::any_of(writes, [&](const auto& write) { return write->key == key; });
}

}  // namespace

std::shared_ptr<KeptTorrentWrites> KeptTorrentWrites::make(std::optional<std::filesystem::path> torrents_folder,
                                                           std::function<void()> wake) {
    return std::make_shared<KeptTorrentWrites>(std::move(torrents_folder), std::move(wake));
}

void KeptTorrentWrites::note(std::uint64_t row, std::string key, std::string bytes) {
    const std::lock_guard guard(lock_);
    noted_.push_back(std::make_shared<Write>(Write{row, std::move(key), std::move(bytes), std::nullopt}));
}

bool KeptTorrentWrites::unwritten(const std::string& key) const {
    const std::lock_guard guard(lock_);
    return holds_kept_write_of(noted_, key) || holds_kept_write_of(writing_, key);
}

bool KeptTorrentWrites::due() const {
    const std::lock_guard guard(lock_);
    return !noted_.empty();
}

void KeptTorrentWrites::drop(const std::string& key) {
    const std::lock_guard guard(lock_);
    std::erase_if(noted_, [&](const auto& write) { return write->key == key; });
}

KeptTorrentWrites::Writes KeptTorrentWrites::of_rows(std::uint64_t first, std::uint64_t until) const {
    const std::lock_guard guard(lock_);
    Writes found;
    for (const Writes* writes : {&noted_, &writing_}) {
        std::ranges::copy_if(*writes, std::back_inserter(found),
                             [&](const auto& write) { return write->row >= first && write->row < until; });
    }
    return found;
}

std::optional<std::function<void()>> KeptTorrentWrites::hand_over() {
    const std::lock_guard guard(lock_);
    if (noted_.empty()) return std::nullopt;
    Writes writes = std::exchange(noted_, {});
    // Done under the same lock as the emptying of `noted_`, so `unwritten` never finds a file in
    // neither list.
    writing_.insert(writing_.end(), writes.begin(), writes.end());
    // The step owns a reference to this object, which therefore lives until the step is destroyed.
    return [self = shared_from_this(), writes = std::move(writes)] { self->write(writes); };
}

void KeptTorrentWrites::write(const Writes& writes) {
    for (const auto& write : writes) {
        // Saved before the lock is taken, so calls from the window thread do not wait for the
        // disk.
        auto saved = save_kept_torrent(torrents_folder_, write->key, write->bytes);
        const std::lock_guard guard(lock_);
        if (!saved) {
            write->error = i18n::format_named(i18n::tr("The torrent could not be saved: {error}"),
                                              {{"error", saved.error().text}});
        }
        write->bytes = {};
        // Compares pointers, so another write with the same key stays.
        std::erase(writing_, write);
        ended_.push_back(write);
    }
    // Called once per batch, with the lock released.
    if (wake_) wake_();
}

KeptTorrentWrites::Writes KeptTorrentWrites::take_ended() {
    const std::lock_guard guard(lock_);
    return std::exchange(ended_, {});
}

std::optional<std::string> KeptTorrentWrites::failure(const Writes& writes) const {
    const std::lock_guard guard(lock_);
    for (const auto& write : writes) {
        if (write->error) return write->error;
    }
    return std::nullopt;
}

}  // namespace harvel::app
