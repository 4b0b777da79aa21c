/*
 * Turns a frame's events into the menu bar's keyboard signals. The tap is a small state machine
 * over the caller's two flags, which must survive between frames because press and release may
 * come in different ones. The events are only read, so other code still sees the same presses.
 */
#include "ui/memory/input/alt_tap.h"

#include <variant>

#include "engine/naming/unicode_text.h"
#include "ui/memory/input/key_queries.h"

namespace harvel::ui::memory::ui_input {
namespace {

bool is_modifier_key(host::Key key) {
    return key == Key::Shift || key == Key::Control || key == Key::Alt || key == Key::Super;
}

// The modifiers held once the event is through: its own key counts as
// pressed or released, whatever the window system said of it.
Modifiers held_after(const host::KeyEvent& event) {
    // Without this correction a system that reports the state from before the event would still
    // show Alt as held on its own release, and the tap would never complete.
    Modifiers held = event.modifiers;
    if (event.key == Key::Shift) held.shift = event.pressed;
    if (event.key == Key::Control) held.ctrl = event.pressed;
    if (event.key == Key::Alt) held.alt = event.pressed;
    if (event.key == Key::Super) held.super = event.pressed;
    return held;
}

std::string utf8(char32_t code_point) {
    std::string out;
    engine::append_utf8(out, code_point);
    return out;
}

}  // namespace

// Alt down sets down and clean; a letter press then clears clean, so the release of Alt reports no
// tap. With nothing in between, the release reports one.
bool alt_tap(std::span<const host::WindowEvent> events, AltFlags& flags) {
    bool tapped = false;
    for (const host::WindowEvent& event : events) {
        if (const auto* key = std::get_if<host::KeyEvent>(&event)) {
            if (is_modifier_key(key->key)) {
                const Modifiers held = held_after(*key);
                const bool others = held.shift || held.ctrl || held.super;
                if (held.alt) {
                    // Only the first event with Alt held starts a round; a repeated Alt press must
                    // not make a spoilt round clean again. Shift held before Alt spoils it from
                    // the start.
                    if (!flags.down) {
                        flags.down = true;
                        flags.clean = !others;
                    } else if (others) {
                        flags.clean = false;
                    }
                } else if (flags.down) {
                    // A completed tap is kept even if a second, spoilt round follows in the same
                    // frame.
                    tapped = tapped || flags.clean;
                    flags = {};
                }
            } else if (key->pressed) {
                // Releases don't count, so letting go of a key pressed before Alt leaves the tap
                // intact.
                flags.clean = false;
            }
        } else if (const auto* button = std::get_if<host::PointerButtonEvent>(&event)) {
            if (button->pressed) flags.clean = false;
        } else if (const auto* focus = std::get_if<host::FocusEvent>(&event)) {
            // The release of Alt may go to another window, so the round is forgotten here.
            if (!focus->focused) flags = {};
        }
    }
    return tapped;
}

MenuBarKeys menu_bar_keys(const host::FrameInput& input, AltFlags& flags) {
    MenuBarKeys keys;
    keys.alt_tap = alt_tap(input.events, flags);
    // Used for text events; key presses below are judged by the modifiers they carry themselves.
    const Modifiers now = input.window.modifiers;
    for (const host::WindowEvent& event : input.events) {
        if (const auto* text = std::get_if<host::TextEvent>(&event)) {
            if (now.alt && !now.ctrl) keys.access_text = utf8(text->code_point);
        } else if (const auto* key = std::get_if<host::KeyEvent>(&event)) {
            if (!key->pressed) continue;
            const Modifiers& held = key->modifiers;
            if (held.alt && !held.ctrl && key->key != Key::Alt && !key->name.empty()) keys.access_text = key->name;
            // Relies on Key::A to Key::Z being consecutive: Key::C lies 2 past A and gives 'c'.
            if (held.alt && !held.ctrl && key->key >= Key::A && key->key <= Key::Z)
                keys.latin_letter = static_cast<char>('a' + (static_cast<int>(key->key) - static_cast<int>(Key::A)));
            if (key->key == Key::F10 && !held.alt && !held.ctrl && !held.shift) keys.f10_alone = true;
            if (key->key == Key::F2 && held.ctrl) keys.ctrl_f2 = true;
        }
    }
    return keys;
}

}  // namespace harvel::ui::memory::ui_input
