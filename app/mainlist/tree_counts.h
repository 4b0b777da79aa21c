#pragma once
// The categories tree's counts (All Downloads, Unfinished, Finished) and
// the copy of them a window keeps between frames, so that a still frame
// does not walk the list: they are counted again only when the App's
// list changed (its `list_changed` count, or the rows' storage), and in
// between only the rows that ran at the counting are looked at again,
// since only they can finish or start over without a change of the list.

#include <cstdint>
#include <span>
#include <vector>

#include "model/records/item.h"

namespace harvel::app {
class App;
}

namespace harvel::app::mainlist {

struct ListCounts {
    std::uint64_t all = 0;
    std::uint64_t unfinished = 0;
    std::uint64_t finished = 0;

    bool operator==(const ListCounts&) const = default;
};

// One walk of the rows.
ListCounts count_rows(std::span<const model::Item> items);

class KeptCounts {
public:
    // The counts of `app`'s rows now.
    ListCounts of(const App& app);

private:
    struct RunningAt {
        std::size_t place = 0;  // in the App's items
        std::uint64_t id = 0;
    };
    void count_again(const App& app);

    bool counted_ = false;
    std::uint64_t list_changes_ = 0;
    const model::Item* items_ = nullptr;
    std::size_t item_count_ = 0;
    std::uint64_t finished_apart_ = 0;  // finished rows among those not running at the counting
    std::vector<RunningAt> running_;
};

}  // namespace harvel::app::mainlist
