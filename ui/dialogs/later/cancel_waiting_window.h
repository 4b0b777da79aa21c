#pragma once
// The question asked when a new download's "Download File Info" window is
// cancelled while more wait behind it: cancel those too? Yes is true, No
// and Escape false; closing the window answers nothing.

#include <cstddef>

#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent cancel_waiting_size{374, 100};

DialogStep<bool> cancel_waiting_window(DialogOwner& owner, std::size_t waiting);
DialogStep<bool> cancel_waiting_body(memory::WidgetUi& ui, std::size_t waiting, float extra, memory::Point origin);

}  // namespace harvel::ui::dialogs
