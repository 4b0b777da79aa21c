#pragma once
// The keyboard rules every control of the kit applies on top of the one
// focus of the window memory: focus rectangles show only once the user
// works with the keyboard in a window (and vanish with the next pointer
// press), a disabled control passes the focus on, Enter on a two-state
// control stays with the dialog, arrow keys move within a group, Up and
// Down move a focused list's selection, and Ctrl+Tab switches tab pages.

#include <cstddef>
#include <optional>
#include <span>

#include "ui/host/input/keys.h"
#include "ui/memory/interaction/area.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::buttons::winui {

using memory::Response;
using memory::WidgetUi;
using widgets::Rect;

// The focus look, as theme files number it.
enum class FocusLook : std::uint8_t { dotted = 0, ring = 1, frame = 2 };

// A navigation key pressed in this frame turns the window's flag on, else
// a pointer press turns it off (a key wins over a press in one frame).
// Every control of the kit reads it before it takes its keys.
bool keyboard_in_use(WidgetUi& ui);

// The focus rectangle in the theme's focus look, only while the keyboard
// is in use; nothing otherwise.
void paint_focus_indicator(WidgetUi& ui, const Rect& rect, float radius);
// The indicator on the rectangle with the theme's "radius" when the
// control has the focus.
void focus_frame(WidgetUi& ui, const Response& response, const Rect& rect);

void release_focus_if_disabled(WidgetUi& ui, const Response& response, bool enabled);
void focus_on_press(WidgetUi& ui, const Response& response);
// The interaction without its click when Enter caused it; the Enter press
// stays for the dialog's own Enter handling.
Response no_enter_click(WidgetUi& ui, Response response);
void track_focus(WidgetUi& ui, const Response& response, bool horizontal, bool vertical, bool escape);

struct FocusMove {
    bool moved = false;
    std::size_t index = 0;
    bool operator==(const FocusMove&) const = default;
};
// Down and Right go forward, Up and Left back, wrapping, past controls
// that sense no clicks in this pass (disabled ones).
FocusMove focus_order(WidgetUi& ui, std::span<const Response> group);
FocusMove list_arrow_keys(WidgetUi& ui, const Response& list, std::size_t rows, std::optional<std::size_t> selected);
FocusMove tab_switch_keys(WidgetUi& ui, std::size_t pages, std::size_t current);
// Taken out of the input: pressed in this frame with Ctrl not held.
bool key_pressed(WidgetUi& ui, host::Key key);

}  // namespace harvel::ui::buttons::winui
