#pragma once
// The rows that run, kept apart from the list: a frame brings up to date
// only them, so an idle frame over 100,000 finished rows walks none of the
// list. Each entry keeps where its row stood last time, which is where it
// still stands unless rows were added, removed or moved before it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/records/item.h"

namespace harvel::app {

class RunningRows {
public:
    // A row that started running.
    void add(std::uint64_t id) {
        if (std::none_of(entries_.begin(), entries_.end(), [id](const Entry& entry) { return entry.id == id; }))
            entries_.push_back({id, 0});
    }

    // `visit(row)` for each row that runs, in the order they started;
    // rows gone from `items` or no longer running, visited or not, leave.
    // `visit` must not add or remove rows.
    template <typename Visit>
    void each(std::vector<model::Item>& items, Visit&& visit) {
        std::erase_if(entries_, [&](Entry& entry) {
            model::Item* row = find(items, entry);
            if (!row || !row->job) return true;
            visit(*row);
            return !row->job;
        });
    }

    // `visit(row)` for each row that still runs, leaving the entries as
    // they are (the next `each` drops the others).
    template <typename Visit>
    void each(const std::vector<model::Item>& items, Visit&& visit) const {
        for (Entry& entry : entries_) {
            const model::Item* row = find(items, entry);
            if (row && row->job) visit(*row);
        }
    }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::uint64_t id;
        std::size_t place;
    };

    template <typename Items>
    static auto find(Items& items, Entry& entry) -> decltype(&items[0]) {
        if (entry.place < items.size() && items[entry.place].id == entry.id) return &items[entry.place];
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&entry](const model::Item& item) { return item.id == entry.id; });
        if (found == items.end()) return nullptr;
        entry.place = static_cast<std::size_t>(found - items.begin());
        return &*found;
    }

    // Where a row stood is a look-up's memory, which a reading pass updates.
    mutable std::vector<Entry> entries_;
};

}  // namespace harvel::app
