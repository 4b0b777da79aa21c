#pragma once
// "Enter queue name": the scheduler's question for the name of a queue to
// add. OK and Enter answer only while the trimmed name is not empty and no
// listed queue has it (in any case); a taken name says so in red.

#include <span>
#include <string>

#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent queue_name_size{279, 120};

// Done: the name (as typed; the scheduler trims it and checks it again).
DialogStep<> queue_name_window(DialogOwner& owner, std::string& name, std::span<const std::string> queue_names);
DialogStep<> queue_name_body(memory::WidgetUi& ui, float width, std::string& name,
                             std::span<const std::string> queue_names, memory::Point origin);

}  // namespace harvel::ui::dialogs
