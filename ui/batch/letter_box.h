#pragma once
// The one-letter spin box of a batch's "From:" and "To:" in letters mode:
// after each edit it keeps the first ASCII letter typed; its arrows, Up
// and Down step through the alphabet in the case of the letter shown and
// stop at A and Z (a and z); an empty box starts from a.

#include <string>
#include <string_view>

#include "ui/edit/field/text_field.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::batch {

edit::EditResponse letter_box(memory::WidgetUi& ui, const widgets::Rect& rect, std::string& text,
                              std::string_view id_text);

}  // namespace harvel::ui::batch
