#pragma once
// The copy menu of a read-only text (a scrolled text box, a copyable
// line): Ctrl+C while the text has the focus copies all of it; a
// secondary click on it opens a one-row menu ("Copy") at the pointer, and
// Shift+F10 (or the context-menu key) opens it under the text. Its
// position is kept under the text id's child "copy-menu" while it is open.

#include <string>
#include <string_view>

#include "ui/memory/interaction/area.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::edit {

// "copy-" and the text's id as 16 upper-case hexadecimal digits.
std::string copy_menu_name(memory::UiId text_id);

void copy_menu(memory::WidgetUi& ui, const memory::Response& interaction, std::string_view text);

}  // namespace harvel::ui::edit
