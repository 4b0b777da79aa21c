// "Copy magnet link": the link read from the row's kept .torrent (with its
// trackers, and the peers the row's address names) off the window thread,
// else the row's own address.

#include <asio/post.hpp>

#include "app/core/app.h"
#include "app/tasks/capped_fetch.h"
#include "app/torrents/kept_torrents.h"
#include "engine/async/blocking_pool.h"
#include "platform/clipboard/clipboard.h"

namespace harvel::app {

void App::copy_torrent_magnet(const model::Item& row) {
    auto slot = ResultSlot<std::string>::make_empty();
    asio::post(engine::blocking_pool(), [slot, folder = torrents_folder_, key = row.torrent->hash,
                                         address = row.url.text(), wake = window_wake()] {
        slot->fill_and_wake(kept_torrent_magnet(folder, key, address).value_or(address), wake);
    });
    magnet_copies_.push_back(std::move(slot));
}

void App::copy_read_magnets() {
    std::erase_if(magnet_copies_, [](const std::shared_ptr<ResultSlot<std::string>>& slot) {
        auto link = slot->take();
        if (!link) return false;
        platform::clipboard::copy_text(*link);
        return true;
    });
}

}  // namespace harvel::app
