#pragma once
// The editable combo box: a text field with an arrow zone at its trailing
// end that drops the list of earlier entries (the Save As folders, the
// Add URL addresses) as the window's popup menu. The caller puts it
// together each frame from these four operations and keeps the list's
// open flag itself. Its text is a path or an address: laid out left to
// right in a right-to-left window too.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ui/edit/field/text_field.h"
#include "ui/memory/interaction/area.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::choice::winui {

using edit::EditResponse;
using memory::Response;
using memory::WidgetUi;
using widgets::Rect;

inline constexpr float arrow_zone = 20;  // points at the trailing end

EditResponse editable_combo(WidgetUi& ui, const Rect& rect, std::string& text);
// The text field inside an editable combo's rectangle.
Rect editable_field(const Rect& rect);
// The arrow zone (clicks only, never the focus); the caller toggles its
// flag on a click.
Response combo_arrow(WidgetUi& ui, const Rect& rect, std::string_view key, bool open);
// Alt+Down or F4 in the focused field, taken from the input.
bool drop_down_key(WidgetUi& ui, const EditResponse& field);

struct Picked {
    bool chosen = false;
    std::uint64_t index = 0;  // meaningful only when chosen
    bool operator==(const Picked&) const = default;
};
// Called while `open` is set: the first 20 entries, long ones cut in the
// middle, or one disabled row of `empty_text`; `open` is cleared when the
// list closes, with a choice or without.
Picked history_drop_list(WidgetUi& ui, std::string_view list_name, const Rect& rect,
                         std::span<const std::string> entries, std::string_view empty_text, bool& open);

// The whole box as a dialog puts it together: the field, the arrow zone
// and Alt+Down or F4 toggling `open`, Up and Down in the field stepping
// through the entries while the list is closed, Escape kept only while it
// is open, and the list, whose choice becomes the field's text.
struct HistoryNames {
    std::string_view key;         // tells the boxes of one window apart
    std::string_view list;        // the popup is "drop-" and this
    std::string_view empty_text;  // translated
};
EditResponse history_combo(WidgetUi& ui, const Rect& rect, std::string& text, std::span<const std::string> entries,
                           const HistoryNames& names, bool& open);

}  // namespace harvel::ui::choice::winui
