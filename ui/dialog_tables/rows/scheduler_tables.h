#pragma once
// The scheduler's tables: the files of a queue in four gridded columns
// (file name with its icon, size, status, time left; a cut cell shows its
// whole text as a tip), and the queues with one "Download limits" row
// after them.

#include <array>
#include <string>
#include <vector>

#include "model/records/queue.h"
#include "ui/table/row_list.h"

namespace harvel::ui::dialog_tables::scheduler {

// File name, size (empty when unknown), status, time left.
using QueueFileCells = std::array<std::string, 4>;

struct QueueColumn {
    float left = 0;  // from the page's left edge
    float right = 0;
};
inline constexpr std::array<QueueColumn, 4> queue_file_columns{{{230, 421}, {421, 488}, {488, 540}, {540, 607}}};

table::RowListOutput queue_files_table(memory::WidgetUi& ui, const memory::Rect& rect, float page_left,
                                       const std::vector<QueueFileCells>& rows, table::RowListState& state);

// tr of the queue's name, or tr("Download limits") for the row after them.
std::string queue_tree_text(const std::vector<model::Queue>& queues, std::size_t row);
// "folder_link" for a synchronising queue, "folder", "folder_delete" for the limits.
std::string queue_tree_icon(const std::vector<model::Queue>& queues, std::size_t row);
table::RowListOutput queue_tree_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                      const std::vector<model::Queue>& queues, table::RowListState& state);

}  // namespace harvel::ui::dialog_tables::scheduler
