/*
 * Counts all, finished and unfinished rows without walking the whole list at each ask. The
 * finished rows that are not running are counted once and kept; each ask adds the running rows'
 * present status. The kept part is rebuilt when the list's change count, address or size differs,
 * so a status change outside the running rows must raise the change signal.
 */
#include "app/mainlist/tree_counts.h"

#include "app/core/app.h"

namespace harvel::app::mainlist {

ListCounts count_rows(std::span<const model::Item> items) {
    std::uint64_t finished = 0;
    for (const model::Item& item : items) finished += item.status == model::Status::Complete ? 1 : 0;
    return {.all = items.size(), .unfinished = items.size() - finished, .finished = finished};
}

void KeptCounts::count_again(const App& app) {
    counted_ = true;
    list_changes_ = app.list_changed.raised();
    items_ = app.items.data();
    item_count_ = app.items.size();
    running_.clear();
    app.running_rows().each(app.items, [this, &app](const model::Item& row) {
        running_.push_back({.place = static_cast<std::size_t>(&row - app.items.data()), .id = row.id});
    });
    finished_apart_ = count_rows(app.items).finished;
    for (const RunningAt& running : running_) {
        // Running rows are taken out here because each ask adds them again: 4 finished, 1 of them
        // running, leaves 3.
        finished_apart_ -= app.items[running.place].status == model::Status::Complete ? 1 : 0;
    }
}

ListCounts KeptCounts::of(const App& app) {
    const bool holds = counted_ && list_changes_ == app.list_changed.raised() && items_ == app.items.data() &&
                       item_count_ == app.items.size();
    if (!holds) count_again(app);
    std::uint64_t finished = finished_apart_;
    for (const RunningAt& running : running_) {
        const model::Item& row = app.items[running.place];
        if (row.id != running.id) {
            // A row moved without a change of the list: counted afresh.
            count_again(app);
            // The fresh count has just recorded the places and ids anew, so this second pass finds
            // them matching.
            return of(app);
        }
        finished += row.status == model::Status::Complete ? 1 : 0;
    }
    return {.all = item_count_, .unfinished = item_count_ - finished, .finished = finished};
}

}  // namespace harvel::app::mainlist
