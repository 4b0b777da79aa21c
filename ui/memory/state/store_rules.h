#pragma once
// The rules several windows share over the store: the reopening rule of a
// pass counter, the opening counter, a stored difference, the keyboard-in-use
// flag, and the compound changes that must never be seen half made (each is
// one call). The ids are built here once, so every writer agrees on them.

#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/memory/state/ui_store.h"

namespace harvel::ui::memory {

// Ids kept per window carry the window's key (`WidgetUi::window_key`).
UiId dialog_state_id(std::string_view dialog_name);  // ("dialog-pos", name)
UiId popup_state_id(std::string_view popup_name);    // ("popup-sub", name)
UiId keyboard_cues_id();                             // "keyboard-cues"

// Reads the stored pass counter under `id`, stores `frame`; true when there
// was none or more than one frame passed since (a later stored one counts 0).
bool note_pass(UiStore& store, UiId id, std::uint64_t frame);

// ("dialog-opening", window) grows by one (absent is 0); the new count.
std::uint64_t count_opening(UiStore& store, std::uint64_t window);
// The window's openings so far (0 before the first): what keeps a box's
// state to one opening of its dialog.
std::uint64_t dialog_openings(const UiStore& store, std::uint64_t window);

// A window rectangle taken at one scale, in points of the current scale:
// × (stored pixels per point ÷ current ones).
Rectangle at_scale(const WindowRect& taken, float pixels_per_point);

// The pending file dialogs may start at the end of this main-window frame:
// no menu item was drawn in the main window ("menu-drawn-in-frame"), or
// the last was drawn more than one frame ago.
bool system_dialogs_may_start(const UiStore& store, std::uint64_t main_frame);

// ("keyboard-in-use", window): true after a navigation key, false after a
// pointer press alone; kept in frames with neither.
void note_keyboard_use(UiStore& store, std::uint64_t window, bool navigation_key, bool pointer_press);
bool keyboard_in_use(const UiStore& store, std::uint64_t window);

void put_keyboard_cues(UiStore& store);

// Dialog windows (D = dialog state id).
void record_dialog_window(UiStore& store, UiId dialog, Position framed, WindowHandle handle);
void forget_dialog_window(UiStore& store, UiId dialog);
// A new opening: the opening counter, D / "focus-sent", D and the window.
void note_dialog_opening(UiStore& store, UiId dialog, std::uint64_t window);
void reset_dialog_frame(UiStore& store, UiId dialog);

// Popups (M = popup state id).
void close_popup(UiStore& store, UiId popup, std::optional<PairValue> dismissed_at, std::uint64_t window);
void set_popup_state(UiStore& store, UiId popup, MenuKeys keys, std::optional<std::size_t> lit);
// "keyboard-cues" on and M / "kb" lighting `lit` (none lit: the largest index).
void open_popup_by_keyboard(UiStore& store, UiId popup, std::optional<std::size_t> lit);
void hand_popup_keys(UiStore& store, UiId popup, bool popup_focused, const KeyList& keys);
void close_submenu(UiStore& store, UiId menu, UiId item);

// Edit menus (W = the edit box's id).
void open_edit_menu(UiStore& store, UiId widget, PairValue at, Ticket clipboard);
void close_edit_menu(UiStore& store, UiId widget);

// Date pickers (P = ("date-picker", name)).
void put_picker_dates(UiStore& store, UiId picker, Date month, Date cursor);
void remove_picker(UiStore& store, UiId picker, bool with_open_flag);

// One showing of a popup, evaluated in each of its frames.
struct ShowAnswer {
    enum class Kind { keep, wait, close } kind = Kind::keep;
    double remaining = 0;     // seconds, while waiting
    bool first_frame = false;  // a popup never closes in its first frame
};
inline constexpr double popup_focus_grace = 0.4;  // seconds a popup outlives a lost focus
ShowAnswer popup_showing(UiStore& store, UiId popup, std::uint64_t frame, double now, bool focused,
                         bool foreign_front);

}  // namespace harvel::ui::memory
