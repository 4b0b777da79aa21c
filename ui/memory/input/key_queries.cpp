/*
 * Answers what was pressed, typed or pasted in a frame. Functions taking a const input only look,
 * while those taking a mutable one erase the presses they match, so a later asker in the same
 * frame no longer finds them. That makes the order of calls matter, both between callers and
 * inside functions that try several patterns. Key releases are neither matched nor erased. A key
 * press is judged by the modifiers it carries, text and cut events by those the window reports for
 * the frame.
 */
#include "ui/memory/input/key_queries.h"

#include <algorithm>
#include <variant>

#include "engine/naming/unicode_text.h"
#include "i18n/ui_numbers.h"
#include "ui/memory/input/zoom_step.h"

namespace harvel::ui::memory::ui_input {
namespace {

const host::KeyEvent* key_press(const host::WindowEvent& event) {
    const auto* key = std::get_if<host::KeyEvent>(&event);
    return key && key->pressed ? key : nullptr;
}

// Ctrl has to agree exactly, but Alt and Shift are only demanded, never forbidden: a pattern for
// plain Tab also matches Shift+Tab and Alt+Tab. A caller that tells such presses apart must take
// the more specific pattern first.
bool matches(const host::KeyEvent& press, const KeyPattern& pattern) {
    const Modifiers& held = press.modifiers;
    return press.key == pattern.key && held.ctrl == pattern.ctrl && (!pattern.alt || held.alt) &&
           (!pattern.shift || held.shift);
}

// An ASCII letter lower-cased, as access keys are kept.
std::string lowered_name(std::string_view name) {
    // Only a name of one byte is changed: "F" becomes "f", while "Enter" and letters outside ASCII
    // stay as they are.
    std::string lower(name);
    if (lower.size() == 1 && lower[0] >= 'A' && lower[0] <= 'Z') lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    return lower;
}

bool none_of_alt_ctrl_shift(const Modifiers& held) { return !held.alt && !held.ctrl && !held.shift; }

template <class Event>
bool has_event(const FrameInput& input) {
    return std::any_of(input.events.begin(), input.events.end(),
                       [](const host::WindowEvent& event) { return std::holds_alternative<Event>(event); });
}

}  // namespace

// With an empty predicate the modifiers don't matter, so Ctrl+Escape also counts as Escape.
bool pressed(const FrameInput& input, Key key, const std::function<bool(const Modifiers&)>& held) {
    return std::any_of(input.events.begin(), input.events.end(), [&](const host::WindowEvent& event) {
        const auto* press = key_press(event);
        return press && press->key == key && (!held || held(press->modifiers));
    });
}

// The presses taken, each one gone from the frame's events.
int take_all(FrameInput& input, const KeyPattern& pattern) {
    // Erases every matching press of the frame, repeats included, and returns how many there were.
    return static_cast<int>(std::erase_if(input.events, [&](const host::WindowEvent& event) {
        const auto* press = key_press(event);
        return press && matches(*press, pattern);
    }));
}

// Several presses in one frame collapse into a single true, so the action runs once.
bool take(FrameInput& input, const KeyPattern& pattern) { return take_all(input, pattern) > 0; }

bool escape_pressed(const FrameInput& input) { return pressed(input, Key::Escape); }
// Enter with Alt, Ctrl or Shift is refused here but accepted by enter_pressed.
bool plain_enter_pressed(const FrameInput& input) { return pressed(input, Key::Enter, none_of_alt_ctrl_shift); }
bool enter_pressed(const FrameInput& input) { return pressed(input, Key::Enter); }
bool key_pressed(const FrameInput& input, Key key) { return pressed(input, key); }
bool escape_or_enter_pressed(const FrameInput& input) { return escape_pressed(input) || enter_pressed(input); }

// Refuses Ctrl but takes the key with Alt or Shift held too, as the pattern does not forbid them.
bool key_pressed_in(FrameInput& input, Key key) { return take(input, {.key = key, .ctrl = false, .alt = false, .shift = false}); }
bool alt_key_pressed_in(FrameInput& input, Key key) { return take(input, {.key = key, .ctrl = false, .alt = true, .shift = false}); }

// One keystroke can arrive both as a key press and as text. Both are erased, so that the character
// is not also typed into a field. The text must be given in lower case, since the press's name is
// lowered before the comparison.
bool access_text_typed_in(FrameInput& input, std::string_view text) {
    const auto before = input.events.size();
    const bool alt_now = input.window.modifiers.alt;
    std::erase_if(input.events, [&](const host::WindowEvent& event) {
        // The key's own text in the layout now active (a Persian layout's
        // key gives "ب"), Alt held with it and Ctrl not.
        if (const auto* press = key_press(event)) {
            return press->modifiers.alt && !press->modifiers.ctrl && !press->name.empty() &&
                   lowered_name(press->name) == text;
        }
        const auto* typed = std::get_if<host::TextEvent>(&event);
        // A text event is judged by the frame's Alt state, as it is read here without modifiers of
        // its own.
        if (!typed || !alt_now) return false;
        std::string character;
        engine::append_utf8(character, typed->code_point);
        return character == text;
    });
    // The erasing lambda keeps no count, so a shorter list is the sign that something matched.
    return input.events.size() != before;
}

// Stops at the first match: with both presses in one frame, Alt+Down is taken and F4 stays among
// the events.
bool dropdown_keys_in(FrameInput& input) {
    return take(input, {.key = Key::ArrowDown, .ctrl = false, .alt = true, .shift = false}) ||
           take(input, {.key = Key::F4, .ctrl = false, .alt = false, .shift = false});
}

// Shift+F10 is tried first; if it is found, a ContextMenu press of the same frame is left in
// place.
bool context_menu_keys_in(FrameInput& input) {
    return shift_f10_in(input) || take(input, {.key = Key::ContextMenu, .ctrl = false, .alt = false, .shift = false});
}

bool shift_f10_in(FrameInput& input) { return take(input, {.key = Key::F10, .ctrl = false, .alt = false, .shift = true}); }

// True is backwards, false forwards, empty means no Tab. Shift+Tab has to be tried first because
// the plain pattern would match it as well and report it as forwards.
std::optional<bool> tab_backwards_in(FrameInput& input) {
    if (take(input, {.key = Key::Tab, .ctrl = false, .alt = false, .shift = true})) return true;
    if (key_pressed_in(input, Key::Tab)) return false;
    return std::nullopt;
}

// Counts presses instead of answering yes or no, so fast repeats within one frame are not lost:
// two Ctrl+Tab and one Ctrl+PageUp give next 2 and previous 1, a net step of one page forward.
TabSwitch tab_switch_keys_in(FrameInput& input) {
    TabSwitch keys;
    // Ctrl+Shift+Tab first: a pattern without Shift would take it as next.
    keys.previous = take_all(input, {.key = Key::Tab, .ctrl = true, .alt = false, .shift = true}) +
                    take_all(input, {.key = Key::PageUp, .ctrl = true, .alt = false, .shift = false});
    // Any Ctrl+Tab still in the events has no Shift by now.
    keys.next = take_all(input, {.key = Key::Tab, .ctrl = true, .alt = false, .shift = false}) +
                take_all(input, {.key = Key::PageDown, .ctrl = true, .alt = false, .shift = false});
    return keys;
}

// Wraps at both ends. With 5 pages, one step back from page 0 gives -1, whose remainder in C++ is
// -1, and adding 5 makes it 4; one step on from 4 gives 0.
std::size_t TabSwitch::stepped(std::size_t current, std::size_t pages) const {
    // Without pages there is nothing to step through, and the remainder below would divide by
    // zero.
    if (pages == 0) return current;
    const auto count = static_cast<long long>(pages);
    // Signed arithmetic is needed since a step back from 0 would wrap around in std::size_t.
    const long long moved = (static_cast<long long>(current) + next - previous) % count;
    return static_cast<std::size_t>(moved < 0 ? moved + count : moved);
}

bool select_all_in(FrameInput& input) { return take(input, {.key = Key::A, .ctrl = true, .alt = false, .shift = false}); }

// Takes at most one of the two; F2 counts only without Ctrl.
bool ctrl_m_or_f2_in(FrameInput& input) {
    return take(input, {.key = Key::M, .ctrl = true, .alt = false, .shift = false}) || key_pressed_in(input, Key::F2);
}

// Each shortcut is taken on its own, so more than one can be true in a frame. Shift does not
// prevent a match: Ctrl+Shift+F is taken as find.
MainShortcuts main_shortcuts_in(FrameInput& input) {
    MainShortcuts keys;
    keys.find = take(input, {.key = Key::F, .ctrl = true, .alt = false, .shift = false});
    keys.find_next = take(input, {.key = Key::F3, .ctrl = false, .alt = false, .shift = false});
    keys.add = take(input, {.key = Key::N, .ctrl = true, .alt = false, .shift = false});
    keys.batch = take(input, {.key = Key::B, .ctrl = true, .alt = false, .shift = false});
    return keys;
}

// One change per frame, tried in the order reset, in, out; presses not reached stay in the events.
// When nothing matched, the percentage comes back unchanged with handled false.
ZoomAnswer zoom_shortcuts_in(FrameInput& input, std::uint16_t percent) {
    const auto ctrl = [&](Key key) { return take(input, {.key = key, .ctrl = true, .alt = false, .shift = false}); };
    if (ctrl(Key::Num0)) return {.handled = true, .percent = 100};
    // Equals counts as Plus, so zooming in also works without Shift on layouts that have both on
    // one key.
    if (ctrl(Key::Plus) || ctrl(Key::Equals)) return {.handled = true, .percent = zoom_step(percent, true)};
    if (ctrl(Key::Minus)) return {.handled = true, .percent = zoom_step(percent, false)};
    return {.handled = false, .percent = percent};
}

// For discarding presses: the answers are dropped, and a press with Ctrl held stays.
void take_keys_in(FrameInput& input, std::span<const Key> keys) {
    for (Key key : keys) key_pressed_in(input, key);
}

DeleteKeys delete_keys(const FrameInput& input) {
    DeleteKeys keys;
    // Ctrl is not looked at, so Ctrl+Delete is plain, while Ctrl+Shift+Delete is neither plain nor
    // shift.
    keys.plain = pressed(input, Key::Delete, [](const Modifiers& held) { return !held.shift; });
    const Modifiers now = input.window.modifiers;
    // The Delete press carries its own modifiers; a cut event is read with
    // the ones held now.
    keys.shift = pressed(input, Key::Delete, [](const Modifiers& held) { return held.shift && !held.ctrl; }) ||
                 (now.shift && !now.ctrl && has_event<host::CutEvent>(input));
    return keys;
}

// Leaves the events in place. Enter splits by modifier: with none it opens, with Alt it asks for
// properties, with Ctrl or Shift alone it does neither.
ListActions list_action_keys(const FrameInput& input) {
    ListActions keys;
    keys.context_menu = pressed(input, Key::ContextMenu) ||
                        pressed(input, Key::F10, [](const Modifiers& h) { return h.shift && !h.alt && !h.ctrl; });
    keys.open = pressed(input, Key::Enter, [](const Modifiers& h) { return none_of_alt_ctrl_shift(h) && !h.super; });
    keys.properties = pressed(input, Key::Enter, [](const Modifiers& h) { return h.alt; });
    keys.space = pressed(input, Key::Space);
    return keys;
}

// Makes one move per frame, by the first key in the chain that was pressed. Without a cursor each
// key but End leads to row 0. Down and Page Down do not compare the target with last, so the
// caller has to bound it.
CursorMove list_cursor_keys(const FrameInput& input, std::optional<std::size_t> cursor, std::size_t first_shown,
                            std::size_t page, std::size_t last) {
    const auto key = [&](Key k) { return pressed(input, k, [](const Modifiers& h) { return !h.alt; }); };
    CursorMove move{.moved = true, .target = 0, .modifiers = input.window.modifiers};
    if (key(Key::ArrowDown)) {
        move.target = cursor ? *cursor + 1 : 0;
    } else if (key(Key::ArrowUp)) {
        move.target = cursor ? (*cursor == 0 ? 0 : *cursor - 1) : 0;
    } else if (key(Key::PageDown)) {
        // Page Down goes to the last shown row first and by a whole page from there. With
        // first_shown 10 and page 5 that row is 14: cursor 12 moves to 14, cursor 14 to 19. The
        // test for 0 keeps page - 1 from wrapping.
        const std::size_t last_shown = first_shown + (page == 0 ? 0 : page - 1);
        move.target = !cursor ? 0 : (*cursor < last_shown ? last_shown : *cursor + page);
    } else if (key(Key::PageUp)) {
        // The mirror case: with first_shown 10 and page 5, cursor 12 moves to 10 and cursor 10 to
        // 5. A cursor no greater than page ends at 0 instead of wrapping below it.
        move.target = !cursor ? 0 : (*cursor > first_shown ? first_shown : (*cursor > page ? *cursor - page : 0));
    } else if (key(Key::Home)) {
        move.target = 0;
    } else if (key(Key::End)) {
        move.target = last;
    } else {
        // The target is still 0 here and means nothing while moved is false.
        move.moved = false;
    }
    return move;
}

// Opposite arrows in the same frame cancel to 0, and repeats of one arrow count once. Wheel events
// add up one by one.
StepKeys step_keys(const FrameInput& input, bool hovered) {
    StepKeys keys;
    keys.vertical = int{pressed(input, Key::ArrowUp)} - int{pressed(input, Key::ArrowDown)};
    keys.horizontal = int{pressed(input, Key::ArrowRight)} - int{pressed(input, Key::ArrowLeft)};
    for (const host::WindowEvent& event : input.events) {
        if (const auto* wheel = std::get_if<host::WheelEvent>(&event); wheel && hovered) {
            // Only the direction counts: a wheel event of 3.5 adds 1, one of -0.2 takes 1 away,
            // and 0 changes nothing.
            keys.vertical += (wheel->y > 0) - (wheel->y < 0);
        } else if (const auto* typed = std::get_if<host::TextEvent>(&event); typed && !keys.character) {
            // A digit of the keyboard's own script (Persian ۳) types as 3.
            const char32_t c = typed->code_point;
            // The first character that is a digit or an ASCII letter is kept, a letter in its own
            // case. Others are passed over, so a later one in the frame can still be used.
            if (const auto digit = i18n::digit_value(c)) {
                keys.character = static_cast<char>('0' + *digit);
            } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                keys.character = static_cast<char>(c);
            }
        }
    }
    return keys;
}

// The result is not bounded: with total 500 and offset 120, Home gives -380, so the caller has to
// clamp it. Different keys of one frame add up, each counted once.
double scroll_keys(const FrameInput& input, double page, double total, double offset) {
    const std::pair<Key, double> moves[] = {{Key::ArrowUp, -1},  {Key::ArrowDown, 1}, {Key::PageUp, -page},
                                            {Key::PageDown, page}, {Key::Home, -total}, {Key::End, total}};
    for (const auto& [key, by] : moves) {
        if (pressed(input, key)) offset += by;
    }
    return offset;
}

// The modifiers don't matter, and both answers can be true for one frame, whatever the order of
// the events.
NavigationUse navigation_key_pressed(const FrameInput& input) {
    static constexpr Key navigation[] = {Key::ArrowDown, Key::ArrowLeft, Key::ArrowRight, Key::ArrowUp,
                                         Key::Tab,       Key::Enter,     Key::Space,      Key::Home,
                                         Key::End,       Key::PageUp,    Key::PageDown,   Key::F6};
    NavigationUse use;
    for (const host::WindowEvent& event : input.events) {
        if (const auto* press = key_press(event)) {
            use.navigation_key = use.navigation_key || std::ranges::find(navigation, press->key) != std::end(navigation);
        } else if (const auto* button = std::get_if<host::PointerButtonEvent>(&event); button && button->pressed) {
            use.pointer_press = true;
        }
    }
    return use;
}

std::string typed_text(const FrameInput& input) {
    std::string text;
    // With Ctrl or Alt held the characters belong to shortcuts, so the whole frame's text is left
    // out.
    if (input.window.modifiers.ctrl || input.window.modifiers.alt) return text;
    for (const host::WindowEvent& event : input.events) {
        if (const auto* typed = std::get_if<host::TextEvent>(&event)) engine::append_utf8(text, typed->code_point);
    }
    return text;
}

std::string list_typed_text(const FrameInput& input) { return typed_text(input); }

// The first paste of the frame is the answer; an empty one gives an empty string, which differs
// from no paste at all.
std::optional<std::string> pasted_text(const FrameInput& input) {
    for (const host::WindowEvent& event : input.events) {
        if (const auto* paste = std::get_if<host::PasteEvent>(&event)) return paste->text;
    }
    return std::nullopt;
}

bool copy_requested(const FrameInput& input) { return has_event<host::CopyEvent>(input); }

// The state the window reports for the frame, which can differ from what a single press in it
// carried.
Modifiers modifiers(const FrameInput& input) { return input.window.modifiers; }

}  // namespace harvel::ui::memory::ui_input
