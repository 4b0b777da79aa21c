/*
 * Remembers which places in the list hold torrent rows; `follow` rescans the whole list only when
 * `holds` finds that memory stale.
 */
#include "app/torrents/kept_torrent_rows.h"

#include <algorithm>

namespace harvel::app {

bool KeptTorrentRows::holds(const std::vector<model::Item>& items, std::uint64_t list_changes) const {
    // The stored pointer is only compared, never followed, so it may outlive the rows.
    if (!found_ || list_changes_ != list_changes || items_ != items.data() || item_count_ != items.size()) return false;
    // Looks at kept rows alone; a row newly turned torrent shows only through the change count.
    return std::ranges::all_of(kept_, [&items](const Kept& kept) {
        return kept.place < items.size() && items[kept.place].id == kept.id && items[kept.place].torrent;
    });
}

void KeptTorrentRows::follow(const std::vector<model::Item>& items, std::uint64_t list_changes) {
    if (holds(items, list_changes)) return;
    found_ = true;
    ++finds_;
    list_changes_ = list_changes;
    items_ = items.data();
    item_count_ = items.size();
    kept_.clear();
    places_.clear();
    for (std::size_t place = 0; place < items.size(); ++place) {
        if (!items[place].torrent) continue;
        kept_.push_back({.place = place, .id = items[place].id});
        places_.push_back(place);
    }
}

}  // namespace harvel::app
