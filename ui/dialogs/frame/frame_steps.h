#pragma once
// The steps of a dialog's frame that other windows call on their own (the
// progress window does): the pass gap that tells a new opening, the
// opening mark that starts it afresh, the scale check, the theme, showing
// and lifting of the window, the hand-over of the keyboard focus, and
// bringing back a window something hid. Each keeps what it remembers in
// the window memory under the dialog's memory key D (`dialog_state_id`)
// and names below it.

#include <optional>
#include <string_view>

#include "ui/dialogs/frame/dialog_host.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/state/ui_store.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::dialogs {

// The passes a dialog spends on bringing its window to the front.
inline constexpr std::uint32_t front_passes = 30;
// Seconds a window may stay hidden before it is shown again.
inline constexpr double hidden_grace = 1.5;

memory::UiId named_key(memory::UiId dialog, std::string_view name);

// The owner's pass is stored under `key`; true on the first pass and after
// a pass without one.
bool dialog_pass_gap(memory::UiStore& store, memory::UiId key, std::uint64_t pass);
// A new opening: the opening count grows; focus, placement and styling are
// forgotten.
void mark_dialog_opening(memory::UiStore& store, host::WindowId window, memory::UiId dialog);
// True when the window's pixels per point differ from the last frame's.
bool note_scale_change(memory::UiStore& store, memory::UiId dialog, float pixels_per_point);

struct FrameFacts {
    std::uint64_t pass = 0;
    bool offscreen = false;
    bool on_top = false;
    // Above the others without taking the focus: shown without being
    // activated, so that it is active only once the user makes it so.
    bool quiet = false;
};

// The theme, then visible one pass later, then lifted once found visible
// behind another program's window (given up after 30 passes). `window`
// is none until it was made; the toolkit's part is remembered all the same.
void draw_dialog_frame(memory::WidgetUi& owner, DialogWindow* window, memory::UiId dialog, std::string_view title,
                       bool dark, bool open, const FrameFacts& facts);
// Once per opening, as soon as the window is visible.
void send_dialog_focus(memory::UiStore& store, DialogWindow* window, memory::UiId dialog, bool offscreen);
// A shown window found hidden (not viewable and not iconic) for 1.5 s is
// shown again without taking the focus, with a warning line.
void restore_hidden_dialog(memory::WidgetUi& owner, DialogWindow* window, memory::UiId dialog,
                           std::string_view title, bool offscreen);
// Leaves the minimized state and takes the focus (no focus off screen);
// whether the dialog had been shown.
bool bring_dialog_forward(memory::UiStore& store, DialogWindow* window, std::string_view dialog_id, bool offscreen);

}  // namespace harvel::ui::dialogs
