// The files page's rules; see queue_files.h.

#include "app/scheduler/queue_files.h"

#include <algorithm>

namespace harvel::app::scheduler {

// The result's positions are what `files.selected` counts in. The other functions here need rows
// taken from the same, unchanged state.
std::vector<std::uint64_t> file_rows(const SchedulerState& state, const HasDownload& has_download) {
    std::vector<std::uint64_t> rows;
    if (!queue_selected(state)) return rows;
    for (const std::uint64_t id : state.queues[state.selected_row].items) {
        if (has_download(id)) rows.push_back(id);
    }
    return rows;
}

FileButtons file_buttons(const SchedulerState& state, std::size_t rows) {
    const auto& selected = state.files.selected;
    // A selection past the end, left from a longer list, allows nothing; with 3 rows, selecting
    // row 0 allows down and remove but not up.
    if (!queue_selected(state) || !selected || *selected >= rows) return {};
    return {.down = *selected + 1 < rows, .up = *selected > 0, .remove = true};
}

void move_file(SchedulerState& state, const std::vector<std::uint64_t>& rows, int step) {
    const FileButtons allowed = file_buttons(state, rows.size());
    // Passing this check also proves that there is a selection and that its neighbour exists, so
    // the indexing below stays in range.
    if (!(step > 0 ? allowed.down : allowed.up)) return;
    const std::uint64_t row = *state.files.selected;
    const std::uint64_t other = step > 0 ? row + 1 : row - 1;
    std::vector<std::uint64_t>& ids = state.queues[state.selected_row].items;
    // Both places are looked up by id because unshown ids may lie between them. With items 7, 8, 9
    // and no download for 8, moving 7 down gives 9, 8, 7.
    const auto a = std::ranges::find(ids, rows[row]);
    const auto b = std::ranges::find(ids, rows[other]);
    if (a == ids.end() || b == ids.end()) return;
    std::iter_swap(a, b);
    state.files.selected = other;
    state.files.reveal = true;
}

void remove_file(SchedulerState& state, const std::vector<std::uint64_t>& rows) {
    if (!file_buttons(state, rows.size()).remove) return;
    std::vector<std::uint64_t>& ids = state.queues[state.selected_row].items;
    // An id no longer in the queue erases nothing, but the selection is cleared all the same.
    const auto found = std::ranges::find(ids, rows[*state.files.selected]);
    if (found != ids.end()) ids.erase(found);
    state.files.selected.reset();
}

}  // namespace harvel::app::scheduler
