// The App's side of the torrent controller: made on first use, handed the
// settings and the limits every frame, stopped in order at the end.

#include <algorithm>

#include "app/core/app.h"
#include "app/helpers/torrent_rows.h"
#include "app/torrents/session_wanted.h"
#include "app/torrents/torrent_control.h"
#include "torrent/session/engine_calls.h"
#include "torrent/watch/torrent_table.h"

namespace harvel::app {
namespace {

constexpr std::uint64_t bytes_per_kb = 1024;
constexpr std::chrono::milliseconds windowless_refresh{1000};

}  // namespace

TorrentControl* App::torrent_control() {
    if (!torrents_ && runtime_) {
        torrents_ = std::make_unique<TorrentControl>(runtime_, torrents_folder_);
        read_adapter_binding_at_start(*torrents_->handles());
    }
    return torrents_.get();
}

torrent::ListedKeys App::listed_keys() const {
    torrent::ListedKeys keys;
    for (const model::Item& item : items) {
        if (item.torrent) keys.insert(item.torrent->hash);
    }
    return keys;
}

std::vector<std::string> App::sharing_keys() const {
    const SharingGoals goals = sharing_goals(settings);
    std::vector<std::string> keys;
    for (const model::Item& item : items) {
        if (item.torrent && item.status == model::Status::Complete &&
            keeps_sharing(goals, *item.torrent, item.size.value_or(0))) {
            keys.push_back(item.torrent->hash);
        }
    }
    return keys;
}

std::vector<std::string> App::torrents_done_sharing() const {
    const SharingGoals goals = sharing_goals(settings);
    std::vector<std::string> keys;
    for (const model::Item& item : items) {
        if (item.torrent && item.status == model::Status::Complete &&
            !keeps_sharing(goals, *item.torrent, item.size.value_or(0))) {
            keys.push_back(item.torrent->hash);
        }
    }
    return keys;
}

void App::keep_sharing_switched() {
    if (TorrentControl* control = torrent_control()) {
        control->apply_keep_sharing(listed_keys(), sharing_keys(), settings.torrent_keep_sharing);
    }
}

void App::torrent_tick() {
    TorrentControl* control = torrent_control();
    if (!control) return;
    const auto& folder = control->torrents_folder();
    control->set_wanted_config(folder ? wanted_session_config(model::torrent_net_options(settings, *folder))
                                      : std::nullopt);
    // A limit of 0 would stop every upload: it counts as the smallest.
    control->set_upload_limit(settings.torrent_upload_on,
                              std::max<std::uint64_t>(settings.torrent_upload_kb, 1) * bytes_per_kb);
    control->set_download_limit(speed_share.torrent_limit.on, speed_share.torrent_limit.rate);
    // Without a window nothing shows the torrents' figures between two of
    // these stages: the session's table is read again once a second.
    if (const auto running = control->session()) {
        torrent::set_refresh_interval(torrent::session_table(*running),
                                      windowless ? windowless_refresh : std::chrono::milliseconds(0));
    }
}

void App::stop_torrents(std::chrono::milliseconds limit) {
    if (torrents_) torrents_->stop_session(limit);
}

}  // namespace harvel::app
