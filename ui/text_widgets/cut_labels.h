#pragma once
// Texts cut to their room: whatever does not fit is cut with "..." (three
// full stops) and, whenever a text was cut, resting the pointer on it
// shows the whole text as a hover tip; nothing is cut without that tip.
// Also the clickable area over a check box's caption drawn apart. Rects
// are where the texts are seen (callers inside a right-to-left frame pass
// them mirrored); text positions are in left-to-right terms and mirrored
// by the drawing.

#include <string_view>

#include "ui/memory/interaction/area.h"
#include "ui/text_widgets/widget_key.h"
#include "ui/theme/colour.h"

namespace harvel::ui::text_widgets::winui {

using memory::Rect;
using memory::Response;

// A hover-only area under (window, "full-text", key) with the text as its
// tip; for labels that were cut, and cells their callers cut themselves.
Response full_text_tip(memory::WidgetUi& ui, const Rect& rect, const WidgetKey& key, std::string_view text);

// One line at the text position (x, y): line breaks become blanks, the text
// is cut to right_limit − x (at least 0), and when what is shown differs
// from the text in any way the whole text is the drawn rect's tip. Table
// cells pass a key of a text and the row.
Rect elided_label(memory::WidgetUi& ui, float x, float y, std::string_view text, theme::Colour colour,
                  float right_limit, const WidgetKey& key);

// The clickable area of a check box whose caption is drawn apart; draws
// nothing. A click on it (also one the keyboard or the screen reader
// makes) inverts the flag; an area that is not clickable only hovers and
// gives up a focus it holds. The design also calls it `caption_label`.
Response caption_area(memory::WidgetUi& ui, const Rect& rect, const WidgetKey& key, bool& flag, bool clickable);

}  // namespace harvel::ui::text_widgets::winui
