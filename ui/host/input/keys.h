#pragma once
// The keys a frame asks about, and how a window system's key becomes one:
// by the layout's character when it names a key we know (so Ctrl+C follows
// the user's layout), else by the key's place (so shortcuts still work on a
// layout without Latin letters). The clipboard's shortcuts are found here.

#include <cstdint>
#include <optional>
#include <string_view>

namespace harvel::ui::host {

enum class Key : std::uint16_t {
    Unknown,
    Escape, Enter, Tab, Space, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    ArrowLeft, ArrowRight, ArrowUp, ArrowDown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Plus, Minus, Equals,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16, F17, F18, F19, F20,
    F21, F22, F23, F24, F25,
    ContextMenu,
    // Modifier keys themselves
    Shift, Control, Alt, Super,
    Count
};

// A GLFW key code, by its place.
Key key_from_glfw(int glfw_key);
// The layout's text for a printable key ("a", "+"), when it is one we know.
std::optional<Key> key_from_name(std::string_view name);
// The layout's key when its text names one, else the key by its place.
Key logical_key(int glfw_key, std::string_view name);

enum class ClipboardShortcut : std::uint8_t { Copy, Cut, Paste };

struct KeyChord {
    Key key = Key::Unknown;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};
std::optional<ClipboardShortcut> clipboard_shortcut(const KeyChord& chord);

}  // namespace harvel::ui::host
