#pragma once
// The multi-line edit box (a crash report's description, the extra
// trackers, the options' long fields): the sunken field face around our
// own editor running over several rows, scrolled vertically by this box
// rather than by the editor, with the program's scroll bar in the box's
// trailing 17 points once the text is taller than the view (the text area
// always leaves that room, so the rows never move when the bar comes).
// The offset, in points, lives under ("multiline-scroll", id text) for the
// window; the caret moved into view shifts it, the wheel over the box
// scrolls it in lines (and leaves the pane around it alone), Enter makes
// a new line and never reaches a default button, Tab moves the focus on,
// and the edit menu's Paste keeps line breaks. Inside a right-to-left
// frame the whole box is mirrored: the bar sits at its left edge, and the
// wheel and the pointer act where the box is seen.

#include <string>
#include <string_view>

#include "ui/edit/field/text_field.h"

namespace harvel::ui::scroll::winui {

// Where the offset of the box named `id_text` is kept in this window.
memory::UiId multiline_scroll_id(memory::WidgetUi& ui, std::string_view id_text);
// The editor's own id inside the box.
memory::UiId multiline_field_id(memory::WidgetUi& ui, std::string_view id_text);

edit::EditResponse multiline_edit(memory::WidgetUi& ui, const memory::Rect& rect, std::string& text,
                                  std::string_view id_text, bool enabled);

}  // namespace harvel::ui::scroll::winui
