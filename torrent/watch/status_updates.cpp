/*
 * Matches answers to asks by counting them, not by any mark on the answer. deliver and touch
 * gather changes in one pending batch, and await hands it over once no answer is owed. All of it
 * sits behind one mutex, with the condition variable waking the waiter.
 */
#include "torrent/watch/status_updates.h"

#include <libtorrent/alert_types.hpp>

#include "torrent/session/alert_pump.h"

namespace harvel::torrent {

void StatusUpdates::expect() {
    const std::scoped_lock held(mutex_);
    ++awaited_;
}

std::optional<ChangedTorrents> StatusUpdates::await(std::chrono::milliseconds limit) {
    std::unique_lock held(mutex_);
    const bool answered = arrived_.wait_for(held, limit, [&] { return closed_ || awaited_ == 0; });
    if (!answered || closed_) {
        // Late answers move to dropping_: with one owed, the next delivery is thrown away even if
        // a new ask is already out, and the one after it counts. Touches go too, as the caller
        // then reads every torrent.
        dropping_ += awaited_;
        awaited_ = 0;
        pending_ = {};
        return std::nullopt;
    }
    return std::exchange(pending_, {});
}

void StatusUpdates::deliver(const std::vector<lt::torrent_status>& statuses) {
    {
        const std::scoped_lock held(mutex_);
        if (dropping_ > 0) {
            --dropping_;
            return;
        }
        if (awaited_ > 0) --awaited_;
        pending_.statuses.insert(pending_.statuses.end(), statuses.begin(), statuses.end());
    }
    arrived_.notify_all();
}

void StatusUpdates::touch(const std::string& key) {
    const std::scoped_lock held(mutex_);
    pending_.touched.insert(key);
}

void StatusUpdates::close() {
    {
        const std::scoped_lock held(mutex_);
        closed_ = true;
    }
    arrived_.notify_all();
}

bool status_update_alert(StatusUpdates& updates, const lt::alert& alert) {
    if (const auto* update = lt::alert_cast<lt::state_update_alert>(&alert)) {
        updates.deliver(update->status);
    } else if (const auto* priorities = lt::alert_cast<lt::file_prio_alert>(&alert)) {
        updates.touch(key_of(priorities->handle.info_hashes()));
    }
    return false;
}

}  // namespace harvel::torrent
