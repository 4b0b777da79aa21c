/*
 * Builds the dialogs' records from rows by copying their values. A single download maps straight
 * to one record; a group is built from two id lists, each id searched among the given rows, with
 * the total size and the folder gathered on the way.
 */
#include "app/queues/completion_records.h"

#include <algorithm>

namespace harvel::app {
namespace {

std::uint64_t size_of(const model::Item& row) { return row.size.value_or(row.downloaded); }

// The pointer leads into the caller's rows and holds only while they are not moved or removed.
const model::Item* row_of(std::span<const model::Item> rows, std::uint64_t id) {
    const auto found = std::find_if(rows.begin(), rows.end(), [id](const model::Item& row) { return row.id == id; });
    return found == rows.end() ? nullptr : &*found;
}

}  // namespace

CompleteDialog complete_dialog_of(const model::Item& row) {
    const bool file_address = row.video && !row.job && row.file_url;
    return CompleteDialog{.id = row.id,
                          // Shown and copyable: never with the address's password.
                          .url = (file_address ? *row.file_url : row.url).without_password().text(),
                          .dest = row.dest,
                          .size = size_of(row),
                          .moved_away = row.moved_away,
                          .choices = {},
                          .open_job = nullptr,
                          .drag_ended = std::nullopt,
                          .drag_out_asked = false};
}

GroupCompleteDialog group_dialog_of(std::uint64_t group, std::vector<std::uint64_t> finished,
                                    std::vector<std::uint64_t> failed, std::span<const model::Item> rows) {
    GroupCompleteDialog dialog;
    dialog.group = group;
    for (const std::uint64_t id : finished) {
        const model::Item* row = row_of(rows, id);
        if (!row) continue;
        dialog.finished.push_back(id);
        // Only finished rows add to the total; a row without a known size adds what was
        // downloaded.
        dialog.total += size_of(*row);
        // The first row with a destination wins, finished rows before failed ones. With /dl/a.zip
        // found first, `folder` becomes /dl; without any destination both stay empty.
        if (dialog.first_path.empty()) dialog.first_path = row->dest;
    }
    for (const std::uint64_t id : failed) {
        const model::Item* row = row_of(rows, id);
        if (!row) continue;
        dialog.failed.push_back(id);
        // Pushed together with the id, so both lists keep the same order and length.
        dialog.failed_rows.push_back({row->file_name, row->error.value_or(std::string())});
        if (dialog.first_path.empty()) dialog.first_path = row->dest;
    }
    dialog.folder = dialog.first_path.parent_path();
    return dialog;
}

}  // namespace harvel::app
