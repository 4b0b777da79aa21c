#pragma once
// Where the list's torrent rows stand, kept between the torrent steps so
// that a step over a long idle list looks at them alone, not at every row:
// found again only when the App's list changed (its change count, or the
// rows' storage or number), or when a kept place no longer holds its
// torrent row (rows moved without a change of the list).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/records/item.h"

namespace harvel::app {

class KeptTorrentRows {
public:
    // Brings the places up to date with `items`, whose change count is
    // `list_changes`.
    void follow(const std::vector<model::Item>& items, std::uint64_t list_changes);
    // The torrent rows' places in `items` at the last `follow`, in list order.
    const std::vector<std::size_t>& places() const { return places_; }
    // Grows each time the places are found again.
    std::uint64_t finds() const { return finds_; }

private:
    bool holds(const std::vector<model::Item>& items, std::uint64_t list_changes) const;

    struct Kept {
        std::size_t place = 0;
        std::uint64_t id = 0;
    };
    bool found_ = false;
    std::uint64_t finds_ = 0;
    std::uint64_t list_changes_ = 0;
    const model::Item* items_ = nullptr;
    std::size_t item_count_ = 0;
    std::vector<Kept> kept_;
    std::vector<std::size_t> places_;
};

}  // namespace harvel::app
