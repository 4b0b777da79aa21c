#pragma once
// "Downloads complete": one window per finished group (id "group-done-"
// and the group's mark): how many finished and failed, the total size,
// the folder, up to three failed rows, Open folder, Show in list, Close
// and the snooze row.

#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/completion_outcomes.h"
#include "app/queues/queue_records.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

// 455 × 169, or 455 × (191 + 17 × min(failed, 4)) with failed downloads.
Extent group_done_size(std::size_t failed);
// The heading and, with failed downloads, the failed count.
std::vector<std::string> group_done_counts(const app::GroupCompleteDialog& dialog);
// One failed row: "{name}: {error}", or the name alone.
std::string failed_row_text(const app::FailedRow& row);

struct GroupDoneFrame {
    app::GroupAction action = app::GroupAction::none;
    bool closed_by_window = false;
};

GroupDoneFrame group_done_window(DialogOwner& owner, app::GroupCompleteDialog& dialog);
app::GroupAction group_done_body(memory::WidgetUi& ui, app::GroupCompleteDialog& dialog, float buttons_y,
                                 memory::Point origin);

}  // namespace harvel::ui::dialogs
