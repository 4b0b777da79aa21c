/*
 * Keeps the focus of all windows in one static record and moves it in two halves. While a window
 * is drawn, its widgets ask for the focus, lock keys and take the presses they want; `end_pass`
 * then turns the keys left over into a pending move, and `begin_pass` of that window's next frame
 * applies it. So `begin_pass` must run before the widgets and `end_pass` after them.
 */
#include "ui/memory/interaction/focus.h"

#include <algorithm>
#include <variant>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::memory {
namespace {

// An id of 0 is a real request, to drop the focus; no request at all is an empty optional.
struct Pending {
    UiId id = 0;  // 0: nothing focused
    std::uint64_t window = 0;
};

// Stamped with its pass, so a lock that is not asked for again lapses by itself.
struct Lock {
    UiId id = 0;
    std::uint64_t window = 0;
    std::uint64_t pass = 0;
    FocusLocks keys;
};

// What the focus was when a window's frame began: a pass the body
// discards runs again from it, so the rerun decides as the first did.
struct FrameStart {
    std::uint64_t window = 0;
    std::uint64_t frame = 0;
    std::optional<Pending> pending;
    std::optional<std::uint64_t> next_asked;
};

struct FocusState {
    UiId focused = 0;
    std::uint64_t window = 0;
    UiId before = 0;
    std::uint64_t before_window = 0;  // the window whose pass took `before`
    std::optional<Pending> pending;
    std::optional<std::uint64_t> next_asked;  // the window that asked for focus_next
    Lock lock;
    FrameStart frame_start;
};

FocusState& state() {
    static FocusState focus;
    return focus;
}

// The area `steps` places from `from` in the window's order, wrapping; from
// an id not in the order, forward starts at the first and back at the last.
UiId step_from(const std::vector<UiId>& order, UiId from, int steps) {
    if (order.empty() || steps == 0) return from;
    const auto n = static_cast<long>(order.size());
    const auto found = std::find(order.begin(), order.end(), from);
    long at = 0;
    if (found == order.end()) {
        // With three areas and an unknown `from`, +1 gives 0 (the first) and -1 gives 2 (the
        // last).
        at = steps > 0 ? steps - 1 : n + steps;
    } else {
        at = (found - order.begin()) + steps;
    }
    // `%` keeps the sign of a negative left side, hence the added n: for n = 3, -1 becomes 2 and 3
    // becomes 0.
    at = ((at % n) + n) % n;
    return order[static_cast<std::size_t>(at)];
}

bool locked(const FocusState& focus, const WidgetUi& ui, bool FocusLocks::*key) {
    const Lock& lock = focus.lock;
    return lock.id == focus.focused && lock.window == ui.window_key() && lock.pass == ui.pass() && lock.keys.*key;
}

// Takes every Tab press without Ctrl from the input: +1 step for each,
// −1 for each with Shift.
int take_tab_steps(host::FrameInput& input) {
    int steps = 0;
    std::erase_if(input.events, [&](const host::WindowEvent& event) {
        const auto* key = std::get_if<host::KeyEvent>(&event);
        if (!key || !key->pressed || key->key != host::Key::Tab || key->modifiers.ctrl) return false;
        // Opposite presses cancel out: Tab, Tab, Shift+Tab in one frame make one step forward.
        steps += key->modifiers.shift ? -1 : 1;
        return true;
    });
    return steps;
}

// Several presses of the key in one frame count as one, unlike Tab, and the events stay in the
// input. Shift does not matter.
bool key_down(const host::FrameInput& input, host::Key wanted) {
    return std::any_of(input.events.begin(), input.events.end(), [&](const host::WindowEvent& event) {
        const auto* key = std::get_if<host::KeyEvent>(&event);
        return key && key->pressed && key->key == wanted && !key->modifiers.ctrl && !key->modifiers.alt;
    });
}

}  // namespace

namespace focus_detail {

void begin_pass(WidgetUi& ui) {
    FocusState& focus = state();
    const std::uint64_t key = ui.window_key();
    const std::uint64_t frame = ui.window().frame_number;
    if (focus.frame_start.window == key && focus.frame_start.frame == frame) {
        // A rerun of this frame: what the discarded pass asked is asked again.
        focus.pending = focus.frame_start.pending;
        focus.next_asked = focus.frame_start.next_asked;
        return;
    }
    const bool pending_here = focus.pending && focus.pending->window == key;
    // `before` is renewed just by a window that has the focus, is about to get it, or renewed it
    // last. Other windows leave it alone, so a widget that lost the focus to another window can
    // still find its id there. The `before_window` test covers a dropped focus: `window` is then
    // 0, yet the next pass must still set `before` to 0 or the loss would be reported again.
    if (focus.window == key || focus.before_window == key || pending_here) {
        focus.before = focus.focused;
        focus.before_window = key;
    }
    if (pending_here) {
        focus.focused = focus.pending->id;
        focus.window = focus.pending->id == 0 ? 0 : key;
        focus.pending.reset();
    }
    // Saved after the request was applied, so a rerun keeps the new focus and does not apply it
    // twice; a request for another window is still in the copy.
    focus.frame_start = FrameStart{.window = key, .frame = frame, .pending = focus.pending,
                                   .next_asked = focus.next_asked};
}

void end_pass(WidgetUi& ui) {
    FocusState& focus = state();
    const WindowMemory& memory = ui.memory();
    const std::uint64_t key = ui.window_key();
    // An inactive window leaves its Tab presses, requests and `next_asked` as they are.
    if (!ui.window_focused()) return;

    const bool pending_here = focus.pending && focus.pending->window == key;
    const bool focus_here = focus.window == key && focus.focused != 0;
    // A request made in this pass is the starting point, so a Tab in the same frame moves on from
    // the requested widget, not from the old one.
    UiId target = pending_here ? focus.pending->id : (focus_here ? focus.focused : 0);
    int steps = take_tab_steps(ui.input());
    if (focus.next_asked == key) ++steps;
    focus.next_asked.reset();
    host::FrameInput& input = ui.input();
    // Arrows move an existing focus but never start one, while Tab can: with nothing focused,
    // `target` is 0 and one step forward lands on the first area.
    if (focus_here && !pending_here) {
        if (!locked(focus, ui, &FocusLocks::vertical_arrows)) {
            steps += int{key_down(input, host::Key::ArrowDown)} - int{key_down(input, host::Key::ArrowUp)};
        }
        if (!locked(focus, ui, &FocusLocks::horizontal_arrows)) {
            steps += int{key_down(input, host::Key::ArrowRight)} - int{key_down(input, host::Key::ArrowLeft)};
        }
    }
    bool changed = false;
    if (steps != 0 && !memory.focusable.empty()) {
        target = step_from(memory.focusable, target, steps);
        changed = true;
    }
    if (focus_here && !changed && !locked(focus, ui, &FocusLocks::escape) && key_down(input, host::Key::Escape)) {
        target = 0;
        changed = true;
    }
    // Returning here keeps a widget's own request from this pass in place.
    if (!changed) return;
    focus.pending = Pending{.id = target, .window = key};
    ui.request_frame_after(0);
}

UiId focused_before() { return state().before; }

void reset_for_test() { state() = FocusState{}; }

}  // namespace focus_detail

namespace ui_memory {

std::optional<UiId> focused_id() {
    const UiId id = state().focused;
    return id == 0 ? std::nullopt : std::optional<UiId>(id);
}
bool nothing_focused() { return state().focused == 0; }
bool something_focused() { return state().focused != 0; }
bool focused_in(const WidgetUi& ui) { return state().focused != 0 && state().window == ui.window_key(); }
bool has_focus(UiId id) { return id != 0 && state().focused == id; }

void request_focus(WidgetUi& ui, UiId id) {
    state().pending = Pending{.id = id, .window = ui.window_key()};
    ui.request_frame_after(0);
}

void request_tab_focus(WidgetUi& ui, std::uint64_t tab) { request_focus(ui, pair_id("opt-tab", tab)); }

// Just noted here and resolved in `end_pass`, since the areas after the caller are not registered
// yet.
void focus_next(WidgetUi& ui) {
    state().next_asked = ui.window_key();
    ui.request_frame_after(0);
}

// There is one lock for all widgets and the last call wins, so a call for an unfocused id
// displaces the focused widget's lock.
void lock_focus_keys(WidgetUi& ui, UiId id, FocusLocks locks) {
    state().lock = Lock{.id = id, .window = ui.window_key(), .pass = ui.pass(), .keys = locks};
}

// Skips the pending step and also discards a waiting request, whichever window it was for.
// `before` is kept, so the widget can still see its loss.
void clear_focus() {
    FocusState& focus = state();
    focus.focused = 0;
    focus.window = 0;
    focus.pending.reset();
}

}  // namespace ui_memory

}  // namespace harvel::ui::memory
