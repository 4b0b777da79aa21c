#pragma once
// What the controls that open a list under themselves share: the rule
// that keeps the press which closed a popup from opening it again at once,
// the screen reader's combo box description, the one-line text painter
// anchored at the text's leading edge, the small chevron of closed boxes,
// and the popup names, which carry the opener's whole 64-bit id so two
// openers of one window never share a list.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/memory/interaction/area.h"
#include "ui/memory/widget_ui.h"
#include "ui/text/text_engine.h"
#include "ui/theme/colour.h"

namespace harvel::ui::choice::winui {

using memory::Response;
using memory::WidgetUi;
using widgets::Rect;

// The interaction without its pointer click when that click completes the
// press that closed a popup over it (a keyboard activation stays).
Response popup_dismissal(WidgetUi& ui, Response response);

// Role combo box, named by the caption drawn just before it, with its value.
void combo_access_info(WidgetUi& ui, const Response& response, std::string_view value, bool enabled);

// One line with x as its left edge, or its right edge while a mirror frame
// is active (x is not mirrored here: callers pass the mirrored position);
// x is rounded to the nearest whole point. The painted text's rectangle.
Rect paint_line_text(WidgetUi& ui, const text::Font& font, float x, float y, std::string_view text,
                     theme::Colour colour);

// The open chevron from (x + 0.5, y + 0.5) over (x + 4, y + 4) to
// (x + 7.5, y + 0.5), 1.2 points wide. Not mirrored.
void paint_drop_arrow(WidgetUi& ui, float x, float y, bool enabled);

// `prefix` and the id as sixteen upper-case hexadecimal digits.
std::string opener_popup_name(std::string_view prefix, memory::UiId id);
// The named popup opens from the keyboard with row `row` lit, and the
// window's keyboard cues come on.
void open_list_from_keyboard(WidgetUi& ui, std::string_view name, std::size_t row);
// Where an opener's list hangs: its bottom-left corner, bottom-right while
// a mirror frame is active.
memory::Point list_anchor(const Rect& opener);
// This frame's Enter presses (with Ctrl or without) taken from the input,
// so Enter used in an open list never reaches the dialog's default button.
void take_enter(WidgetUi& ui);

}  // namespace harvel::ui::choice::winui
