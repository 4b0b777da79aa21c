#pragma once
// The "Files in the queue" page's rules apart from its drawing: its rows
// are the selected queue's ids that name a download (an id without one
// stays in the queue, unshown), and the moves and the removal work on the
// ids of the rows.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/scheduler/scheduler_state.h"

namespace harvel::app::scheduler {

// Whether a download of that id is in the App's list.
using HasDownload = std::function<bool(std::uint64_t)>;

// The selected queue's shown ids in queue order; none on "Download limits".
std::vector<std::uint64_t> file_rows(const SchedulerState& state, const HasDownload& has_download);

struct FileButtons {
    bool down = false;
    bool up = false;
    bool remove = false;
    bool operator==(const FileButtons&) const = default;
};
FileButtons file_buttons(const SchedulerState& state, std::size_t rows);

// Move down (+1) or up (−1): the selected row's id and its neighbour's
// swap at their first places in the queue; the selection follows.
void move_file(SchedulerState& state, const std::vector<std::uint64_t>& rows, int step);
// The selected row's id leaves the queue (its first place); no selection.
void remove_file(SchedulerState& state, const std::vector<std::uint64_t>& rows);

}  // namespace harvel::app::scheduler
