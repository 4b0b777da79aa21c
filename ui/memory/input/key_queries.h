#pragma once
// What a frame asks of its keys and typed text. "Pressed" looks at the
// frame's key presses (repeats included) and leaves them; "taken" removes
// every matching press, so no later reader in the same frame sees it. A
// press matches a pattern when Ctrl is held exactly as the pattern says and
// Alt and Shift are held where the pattern asks for them (else either).
// Command is Ctrl here; Super counts for hot keys only. The order of the
// readers in a frame matters: a widget that took Enter hides it from a
// dialog's own Enter test made after the widget was drawn.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/host/frame/frame_input.h"

namespace harvel::ui::memory::ui_input {

using host::FrameInput;
using host::Key;
using host::Modifiers;

struct KeyPattern {
    Key key = Key::Unknown;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

// The two primitives every query below is made of.
bool pressed(const FrameInput& input, Key key, const std::function<bool(const Modifiers&)>& held = {});
bool take(FrameInput& input, const KeyPattern& pattern);

bool escape_pressed(const FrameInput& input);
// Enter with none of Alt, Ctrl, Shift.
bool plain_enter_pressed(const FrameInput& input);
bool enter_pressed(const FrameInput& input);
bool key_pressed(const FrameInput& input, Key key);
bool escape_or_enter_pressed(const FrameInput& input);

// Taken: the key without Ctrl (Shift and Alt may be held).
bool key_pressed_in(FrameInput& input, Key key);
// Taken with Alt.
bool alt_key_pressed_in(FrameInput& input, Key key);
// An Alt press of the key whose layout text is `text` (the layout active
// when it was pressed), or a character typed while Alt is held, removed.
bool access_text_typed_in(FrameInput& input, std::string_view text);
// Alt+Down, or else F4.
bool dropdown_keys_in(FrameInput& input);
// Shift+F10, or else the context-menu key.
bool context_menu_keys_in(FrameInput& input);
bool shift_f10_in(FrameInput& input);
// A Tab press taken: true for Shift+Tab, false for Tab; none without one.
std::optional<bool> tab_backwards_in(FrameInput& input);
// The page switches a frame's presses ask for: each press counts, so two
// that came within one frame step two pages.
struct TabSwitch {
    int next = 0;      // Ctrl+Tab without Shift, and Ctrl+PageDown
    int previous = 0;  // Ctrl+Shift+Tab, and Ctrl+PageUp
    // The page `steps` forward of `current` among `pages` (back when negative).
    std::size_t stepped(std::size_t current, std::size_t pages) const;
};
TabSwitch tab_switch_keys_in(FrameInput& input);
bool select_all_in(FrameInput& input);
bool ctrl_m_or_f2_in(FrameInput& input);
struct MainShortcuts {
    bool find = false;       // Ctrl+F
    bool find_next = false;  // F3
    bool add = false;        // Ctrl+N
    bool batch = false;      // Ctrl+B
};
MainShortcuts main_shortcuts_in(FrameInput& input);
struct ZoomAnswer {
    bool handled = false;
    std::uint16_t percent = 100;
};
// Ctrl+0 → 100; Ctrl+Plus or Ctrl+Equals one step up; Ctrl+Minus one down.
ZoomAnswer zoom_shortcuts_in(FrameInput& input, std::uint16_t percent);
void take_keys_in(FrameInput& input, std::span<const Key> keys);

struct DeleteKeys {
    bool plain = false;  // Delete without Shift
    bool shift = false;  // with Shift and without Ctrl: Delete or a cut
};
DeleteKeys delete_keys(const FrameInput& input);

struct ListActions {
    bool context_menu = false;  // the context-menu key, or Shift+F10 without Alt and Ctrl
    bool open = false;          // Enter with no modifier at all
    bool properties = false;    // Alt+Enter
    bool space = false;
};
ListActions list_action_keys(const FrameInput& input);

struct CursorMove {
    bool moved = false;
    std::size_t target = 0;
    Modifiers modifiers;
};
// The download list's cursor; the caller keeps the target within the list.
CursorMove list_cursor_keys(const FrameInput& input, std::optional<std::size_t> cursor, std::size_t first_shown,
                            std::size_t page, std::size_t last);

struct StepKeys {
    int vertical = 0;
    std::optional<char> character;
    int horizontal = 0;
};
StepKeys step_keys(const FrameInput& input, bool hovered);
// Up −1, Down +1, PageUp −page, PageDown +page, Home −total, End +total.
double scroll_keys(const FrameInput& input, double page, double total, double offset);

struct NavigationUse {
    bool navigation_key = false;
    bool pointer_press = false;
};
NavigationUse navigation_key_pressed(const FrameInput& input);

// This frame's typed text in order; empty while Ctrl or Alt is held.
std::string typed_text(const FrameInput& input);
std::string list_typed_text(const FrameInput& input);
std::optional<std::string> pasted_text(const FrameInput& input);
bool copy_requested(const FrameInput& input);
Modifiers modifiers(const FrameInput& input);

}  // namespace harvel::ui::memory::ui_input
