#include "ui/memory/state/store_rules.h"

#include <limits>

namespace harvel::ui::memory {

UiId dialog_state_id(std::string_view dialog_name) { return pair_id("dialog-pos", dialog_name); }
UiId popup_state_id(std::string_view popup_name) { return pair_id("popup-sub", popup_name); }
UiId keyboard_cues_id() { return root_id("keyboard-cues"); }

bool note_pass(UiStore& store, UiId id, std::uint64_t frame) {
    const auto stored = store.get<FrameNumber>(id);
    store.put(id, FrameNumber{frame});
    if (!stored) return true;
    const std::uint64_t gap = stored->value > frame ? 0 : frame - stored->value;
    return gap > 1;
}

std::uint64_t count_opening(UiStore& store, std::uint64_t window) {
    Counter& count = store.get_or_create<Counter>(pair_id("dialog-opening", window));
    return ++count.value;
}

std::uint64_t dialog_openings(const UiStore& store, std::uint64_t window) {
    const auto count = store.get<Counter>(pair_id("dialog-opening", window));
    return count ? count->value : 0;
}

Rectangle at_scale(const WindowRect& taken, float pixels_per_point) {
    const float k = taken.pixels_per_point / pixels_per_point;
    return Rectangle{taken.rect.left * k, taken.rect.top * k, taken.rect.right * k, taken.rect.bottom * k};
}

bool system_dialogs_may_start(const UiStore& store, std::uint64_t main_frame) {
    const auto drawn = store.get<FrameNumber>(root_id("menu-drawn-in-frame"));
    return !drawn || drawn->value + 1 < main_frame;
}

void note_keyboard_use(UiStore& store, std::uint64_t window, bool navigation_key, bool pointer_press) {
    if (!navigation_key && !pointer_press) return;
    store.put(pair_id("keyboard-in-use", window), Flag{navigation_key});
}

bool keyboard_in_use(const UiStore& store, std::uint64_t window) {
    const auto flag = store.get<Flag>(pair_id("keyboard-in-use", window));
    return flag && flag->value;
}

void put_keyboard_cues(UiStore& store) { store.put(keyboard_cues_id(), Flag{true}); }

void record_dialog_window(UiStore& store, UiId dialog, Position framed, WindowHandle handle) {
    store.put(child_id(dialog, "framed"), framed);
    store.put(child_id(dialog, "hwnd"), handle);
}

void forget_dialog_window(UiStore& store, UiId dialog) {
    store.remove<Position>(child_id(dialog, "framed"));
    store.remove<WindowHandle>(child_id(dialog, "hwnd"));
}

void note_dialog_opening(UiStore& store, UiId dialog, std::uint64_t window) {
    count_opening(store, window);
    store.remove<Flag>(child_id(dialog, "focus-sent"));
    store.remove<Placement>(dialog);
    forget_dialog_window(store, dialog);
}

void reset_dialog_frame(UiStore& store, UiId dialog) {
    store.remove<Flag>(child_id(dialog, "theme"));
    store.remove<Flag>(child_id(dialog, "shown"));
    store.remove<Count>(child_id(dialog, "front"));
    store.remove<Flag>(child_id(dialog, "caption"));
}

void close_popup(UiStore& store, UiId popup, std::optional<PairValue> dismissed_at, std::uint64_t window) {
    store.remove<Index>(popup);
    store.remove<MenuKeys>(child_id(popup, "kb"));
    if (dismissed_at) store.put(pair_id("popup-dismissed-at", window), *dismissed_at);
}

void set_popup_state(UiStore& store, UiId popup, MenuKeys keys, std::optional<std::size_t> lit) {
    store.put(child_id(popup, "kb"), keys);
    if (lit) {
        store.put(popup, Index{*lit});
    } else {
        store.remove<Index>(popup);
    }
}

void open_popup_by_keyboard(UiStore& store, UiId popup, std::optional<std::size_t> lit) {
    put_keyboard_cues(store);
    store.put(child_id(popup, "kb"), MenuKeys{lit.value_or(std::numeric_limits<std::size_t>::max()), std::nullopt});
}

void hand_popup_keys(UiStore& store, UiId popup, bool popup_focused, const KeyList& keys) {
    if (popup_focused) store.put(child_id(popup, "window-focus"), Flag{true});
    auto& list = store.get_or_create<KeyList>(child_id(popup, "window-keys"));
    list.keys.insert(list.keys.end(), keys.keys.begin(), keys.keys.end());
}

void close_submenu(UiStore& store, UiId menu, UiId item) {
    store.remove<Index>(menu);
    store.remove<Time>(with_part(pair_id("leave-since", item), menu));
    store.remove<PairValue>(child_id(menu, "anchor"));
    store.remove<Rectangle>(child_id(menu, "sub-rect"));
}

void open_edit_menu(UiStore& store, UiId widget, PairValue at, Ticket clipboard) {
    const UiId menu = child_id(widget, "edit-menu");
    store.put(menu, at);
    store.put(child_id(menu, "clipboard"), clipboard);
}

void close_edit_menu(UiStore& store, UiId widget) {
    const UiId menu = child_id(widget, "edit-menu");
    store.remove<PairValue>(menu);
    store.remove<Ticket>(child_id(menu, "clipboard"));
}

void put_picker_dates(UiStore& store, UiId picker, Date month, Date cursor) {
    store.put(child_id(picker, "month"), month);
    store.put(child_id(picker, "cursor"), cursor);
}

void remove_picker(UiStore& store, UiId picker, bool with_open_flag) {
    store.remove<Date>(child_id(picker, "month"));
    store.remove<Date>(child_id(picker, "cursor"));
    if (with_open_flag) store.remove<Flag>(picker);
}

ShowAnswer popup_showing(UiStore& store, UiId popup, std::uint64_t frame, double now, bool focused,
                         bool foreign_front) {
    const UiId id = child_id(popup, "shown");
    ShowRecord record = store.get<ShowRecord>(id).value_or(ShowRecord{});
    const bool fresh = !store.get<ShowRecord>(id) || record.last_frame + 1 < frame;
    if (fresh) record = ShowRecord{.begin_frame = frame, .last_frame = frame, .timer_running = false,
                                   .timer_start = 0, .had_focus = false};
    ShowAnswer answer;
    answer.first_frame = record.begin_frame == frame;
    if (focused) {
        record.had_focus = true;
        record.timer_running = false;
    } else if (record.had_focus) {
        if (foreign_front) {
            answer.kind = ShowAnswer::Kind::close;
        } else {
            if (!record.timer_running) {
                record.timer_running = true;
                record.timer_start = now;
            }
            const double waited = now - record.timer_start;
            if (waited >= popup_focus_grace) {
                answer.kind = ShowAnswer::Kind::close;
            } else {
                answer.kind = ShowAnswer::Kind::wait;
                answer.remaining = popup_focus_grace - waited;
            }
        }
    }
    record.last_frame = frame;
    store.put(id, record);
    return answer;
}

}  // namespace harvel::ui::memory
