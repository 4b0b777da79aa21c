/*
 * Maps window system keys to Key and finds the clipboard shortcuts among them. logical_key tries
 * the layout's text first through key_from_name and falls back to key_from_glfw, which goes by the
 * key's place. A chord built from the resulting Key can then go to clipboard_shortcut. Nothing
 * here keeps state.
 */
#include "ui/host/input/keys.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace harvel::ui::host {
namespace {

// Relies on letters, digits and F keys standing in unbroken runs in Key: A is 16, so an offset of
// 2 gives 18, which is C. A value inserted inside a run would shift the keys after it.
Key offset(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }

}  // namespace

Key key_from_glfw(int glfw_key) {
    if (glfw_key >= GLFW_KEY_A && glfw_key <= GLFW_KEY_Z) return offset(Key::A, glfw_key - GLFW_KEY_A);
    if (glfw_key >= GLFW_KEY_0 && glfw_key <= GLFW_KEY_9) return offset(Key::Num0, glfw_key - GLFW_KEY_0);
    // Keypad digits become the same keys as the top row, so callers cannot tell them apart.
    if (glfw_key >= GLFW_KEY_KP_0 && glfw_key <= GLFW_KEY_KP_9) return offset(Key::Num0, glfw_key - GLFW_KEY_KP_0);
    if (glfw_key >= GLFW_KEY_F1 && glfw_key <= GLFW_KEY_F25) return offset(Key::F1, glfw_key - GLFW_KEY_F1);
    switch (glfw_key) {
        case GLFW_KEY_ESCAPE: return Key::Escape;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return Key::Enter;
        case GLFW_KEY_TAB: return Key::Tab;
        case GLFW_KEY_SPACE: return Key::Space;
        case GLFW_KEY_BACKSPACE: return Key::Backspace;
        case GLFW_KEY_DELETE: return Key::Delete;
        case GLFW_KEY_INSERT: return Key::Insert;
        case GLFW_KEY_HOME: return Key::Home;
        case GLFW_KEY_END: return Key::End;
        case GLFW_KEY_PAGE_UP: return Key::PageUp;
        case GLFW_KEY_PAGE_DOWN: return Key::PageDown;
        case GLFW_KEY_LEFT: return Key::ArrowLeft;
        case GLFW_KEY_RIGHT: return Key::ArrowRight;
        case GLFW_KEY_UP: return Key::ArrowUp;
        case GLFW_KEY_DOWN: return Key::ArrowDown;
        case GLFW_KEY_KP_ADD: return Key::Plus;
        case GLFW_KEY_MINUS:
        case GLFW_KEY_KP_SUBTRACT: return Key::Minus;
        case GLFW_KEY_EQUAL:
        case GLFW_KEY_KP_EQUAL: return Key::Equals;
        case GLFW_KEY_MENU: return Key::ContextMenu;
        case GLFW_KEY_LEFT_SHIFT:
        case GLFW_KEY_RIGHT_SHIFT: return Key::Shift;
        case GLFW_KEY_LEFT_CONTROL:
        case GLFW_KEY_RIGHT_CONTROL: return Key::Control;
        case GLFW_KEY_LEFT_ALT:
        case GLFW_KEY_RIGHT_ALT: return Key::Alt;
        case GLFW_KEY_LEFT_SUPER:
        case GLFW_KEY_RIGHT_SUPER: return Key::Super;
        default: return Key::Unknown;
    }
}

std::optional<Key> key_from_name(std::string_view name) {
    // Just one byte is accepted: an empty name and a letter that takes two bytes in UTF-8, such as
    // a Cyrillic one, give nullopt, which sends logical_key to the key's place.
    if (name.size() != 1) return std::nullopt;
    const char c = name.front();
    if (c >= 'a' && c <= 'z') return offset(Key::A, c - 'a');
    if (c >= 'A' && c <= 'Z') return offset(Key::A, c - 'A');
    if (c >= '0' && c <= '9') return offset(Key::Num0, c - '0');
    if (c == '+') return Key::Plus;
    if (c == '-') return Key::Minus;
    if (c == '=') return Key::Equals;
    return std::nullopt;
}

// On a French layout the key at the US Q place is named "a" and gives Key::A; on a Cyrillic layout
// the key at the C place has a two-byte name and still gives Key::C.
Key logical_key(int glfw_key, std::string_view name) {
    if (auto named = key_from_name(name)) return *named;
    return key_from_glfw(glfw_key);
}

std::optional<ClipboardShortcut> clipboard_shortcut(const KeyChord& chord) {
    if (chord.alt) return std::nullopt;
    // Ctrl and Shift each count only without the other, so Ctrl+Shift+C is no shortcut, while
    // Insert copies with Ctrl and pastes with Shift.
    if (chord.ctrl && !chord.shift) {
        switch (chord.key) {
            case Key::C:
            case Key::Insert: return ClipboardShortcut::Copy;
            case Key::X: return ClipboardShortcut::Cut;
            case Key::V: return ClipboardShortcut::Paste;
            default: return std::nullopt;
        }
    }
    if (chord.shift && !chord.ctrl) {
        if (chord.key == Key::Delete) return ClipboardShortcut::Cut;
        if (chord.key == Key::Insert) return ClipboardShortcut::Paste;
    }
    return std::nullopt;
}

}  // namespace harvel::ui::host
