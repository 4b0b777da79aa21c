#pragma once
// One keyboard focus across all windows: the focused id and the window it
// lives in. Requests and moves act in the window's next frame (asked for at
// once); a pass the body discards runs again with the focus it had. Tab and
// Shift+Tab left in the input when a pass ends move the focus through that
// window's focusable areas in registration order, wrapping (never
// Ctrl+Tab, which switches tab pages); the arrows and Escape move or drop
// it unless the focused widget keeps them (`lock_focus_keys`). A widget
// keeps the focus while its window is inactive.

#include <cstdint>
#include <optional>

#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {

class WidgetUi;

struct FocusLocks {
    bool horizontal_arrows = false;
    bool vertical_arrows = false;
    bool escape = false;
};

namespace focus_detail {
// The pass opens: the last pass's focus is remembered, a pending request
// or move of this window applies.
void begin_pass(WidgetUi& ui);
// The pass closes: Tab, the arrows and Escape left in the input.
void end_pass(WidgetUi& ui);
// The focus seen when the current pass of the focus's window began.
UiId focused_before();
void reset_for_test();
}  // namespace focus_detail

namespace ui_memory {

std::optional<UiId> focused_id();
bool nothing_focused();
bool something_focused();
// A widget of this window has the focus (one of a closed window's does not count).
bool focused_in(const WidgetUi& ui);
bool has_focus(UiId id);
void request_focus(WidgetUi& ui, UiId id);
// The id made from ("opt-tab", tab).
void request_tab_focus(WidgetUi& ui, std::uint64_t tab);
// The next focusable area of the window, next pass.
void focus_next(WidgetUi& ui);
// While `id` has the focus the chosen keys reach the widget; Tab always
// moves the focus. Asked again in every pass that wants it.
void lock_focus_keys(WidgetUi& ui, UiId id, FocusLocks locks);
// Drops the focus at once (a window that closes its focused widget).
void clear_focus();

}  // namespace ui_memory

}  // namespace harvel::ui::memory
