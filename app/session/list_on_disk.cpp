/*
 * Remembers the ids of the rows on the disk and the change count they were written at, which
 * `App::keep_unsaved_rows` asks about after a failed save. A new list replaces both, while rows
 * read from a file only add ids.
 */
#include "app/session/list_on_disk.h"

#include <algorithm>

namespace harvel::app {

void ListOnDisk::hold(std::span<const model::Item> rows, std::uint64_t changes) {
    std::vector<std::uint64_t> ids;
    ids.reserve(rows.size());
    for (const model::Item& row : rows) ids.push_back(row.id);
    hold_ids(std::move(ids), changes);
}

void ListOnDisk::hold_ids(std::vector<std::uint64_t> ids, std::uint64_t changes) {
    std::lock_guard guard(lock_);
    ids_ = std::move(ids);
    sorted_ = false;
    changes_ = changes;
}

void ListOnDisk::add_read(std::span<const model::Item> rows) {
    std::lock_guard guard(lock_);
    for (const model::Item& row : rows) ids_.push_back(row.id);
    sorted_ = false;
}

std::vector<const model::Item*> ListOnDisk::missing(std::span<const model::Item> rows) const {
    std::lock_guard guard(lock_);
    // The sort waits for the first question after a change of `ids_`, since `binary_search` below
    // needs sorted ids.
    if (!sorted_) {
        std::ranges::sort(ids_);
        sorted_ = true;
    }
    std::vector<const model::Item*> lacking;
    for (const model::Item& row : rows) {
        // The pointers lead into the caller's rows and hold only as long as those stay in place.
        if (!std::ranges::binary_search(ids_, row.id)) lacking.push_back(&row);
    }
    return lacking;
}

bool ListOnDisk::current(std::uint64_t changes) const {
    std::lock_guard guard(lock_);
    return changes == changes_;
}

}  // namespace harvel::app
