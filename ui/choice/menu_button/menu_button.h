#pragma once
// The menu button: a push button with a chevron that opens a menu of
// commands under itself (the download-complete dialog's Snooze). A click,
// Space, Alt+Down or F4 opens it, never Enter; it reports the command
// picked and keeps no selection. Commands are English texts, shown
// translated with an '&' as itself.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::choice::winui {

using memory::WidgetUi;
using widgets::Rect;

// The button's id B: (window, "menu-button", key).
memory::UiId menu_button_id(WidgetUi& ui, std::string_view key);
// "menu-button-" and B in sixteen hexadecimal digits.
std::string menu_button_popup_name(memory::UiId button);

struct Command {
    bool picked = false;
    std::uint64_t index = 0;  // meaningful only when picked
    bool operator==(const Command&) const = default;
};

Command menu_button(WidgetUi& ui, const Rect& rect, std::string_view caption, std::span<const std::string> commands,
                    std::string_view key);

}  // namespace harvel::ui::choice::winui
