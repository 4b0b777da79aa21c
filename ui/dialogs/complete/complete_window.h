#pragma once
// "Download complete": one window per finished download (id "complete-"
// and the download's id), kept above the other windows until it was once
// the active window. What was downloaded, from where and to where; Open,
// Open with..., Open folder and Close; the snooze row and the drag handle.

#include <chrono>
#include <string>

#include "app/dialogs/completion_outcomes.h"
#include "app/queues/queue_records.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent complete_size{455, 215};

struct CompleteFrame {
    app::CompleteAction action = app::CompleteAction::none;
    bool closed_by_window = false;
};

std::string complete_dialog_id(std::uint64_t id);
// "Downloaded {size} ({bytes} Bytes)"; below a kilobyte "Downloaded {size}".
std::string downloaded_text(std::uint64_t bytes);

// The box and the snooze are edited in place; `now` tells whether a drag
// out ended too recently for Enter and Escape.
CompleteFrame complete_window(DialogOwner& owner, app::CompleteDialog& dialog,
                              std::chrono::steady_clock::time_point now);
app::CompleteAction complete_body(memory::WidgetUi& ui, app::CompleteDialog& dialog, bool busy,
                                  std::chrono::steady_clock::time_point now, memory::Point origin);

// Whether the dialog's window is the active one (none before it is made).
bool dialog_window_active(DialogOwner& owner, std::string_view dialog_id);
// The open-folder icon both completion dialogs start with.
void completion_icon(memory::WidgetUi& ui, memory::Point origin);

}  // namespace harvel::ui::dialogs
