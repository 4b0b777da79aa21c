// The App's side of the torrent controller: made on first use, handed the
// settings and the limits every frame, stopped in order at the end.

#include <algorithm>

#include "app/core/app.h"
#include "app/torrents/session_wanted.h"
#include "app/torrents/torrent_control.h"

namespace harvel::app {
namespace {

constexpr std::uint64_t bytes_per_kb = 1024;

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
}

void App::stop_torrents(std::chrono::milliseconds limit) {
    if (torrents_) torrents_->stop_session(limit);
}

}  // namespace harvel::app
