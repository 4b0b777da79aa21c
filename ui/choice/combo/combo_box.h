#pragma once
// The drop-down list box: a button face showing the chosen entry of a
// list of choices and a chevron. A click, Space, Alt+Down or F4 opens the
// choices as the window's popup menu under the box (the current one
// checked); while closed and focused, Up, Down, Home and End step the
// choice and typed letters pick the first that starts with them. Enter
// never opens or closes it. Choices are English texts, shown translated.
// `combo_popup` is a face like a closed box whose click the caller acts
// on; `combo_fit_width` sizes a box to its widest choice.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ui/memory/interaction/area.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::choice::winui {

using memory::Response;
using memory::WidgetUi;
using widgets::Rect;

// Text margins of a box: 5 before the text, 19 after it.
inline constexpr float combo_text_room = 24;

// The box's id C: (window, "combo-light", key).
memory::UiId combo_box_id(WidgetUi& ui, std::string_view key);
// "combo-light-" and C in sixteen hexadecimal digits.
std::string combo_popup_name(memory::UiId box);

struct Choice {
    bool changed = false;
    std::uint64_t index = 0;  // meaningful only when changed
    bool operator==(const Choice&) const = default;
};

Choice combo_box(WidgetUi& ui, const Rect& rect, std::span<const std::string> choices, std::uint64_t selected,
                 bool enabled, std::string_view key);

Response combo_popup(WidgetUi& ui, const Rect& rect, std::string_view text, std::string_view key);

float combo_fit_width(WidgetUi& ui, std::span<const std::string> choices, float minimum, float maximum);

}  // namespace harvel::ui::choice::winui
