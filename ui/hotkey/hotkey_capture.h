#pragma once
// What the options' hot-key field makes of one frame's key presses: a hot
// key (modifiers and one of the 70 keys a hot key may use), a cancel
// (Escape alone), a clear (Backspace or Delete alone), or nothing. Letters,
// digits and punctuation count as the keyboard layout writes them, so the
// global hot-key thread grabs the same key the user pressed; the other
// keys count by their place. While the user chooses, the field shows the
// held modifiers. Pure; the window thread calls it each frame.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ui/host/input/window_event.h"

namespace harvel::ui::hotkey {

// Numbered as the stored hot key numbers them.
enum class HotkeyKey : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Tab, Enter,
    Backtick, Minus, Equals, OpenBracket, CloseBracket, Backslash, Semicolon, Quote, Comma, Period, Slash,
    Up, Down, Left, Right, Home, End, PageUp, PageDown,
};

struct Hotkey {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool super = false;
    HotkeyKey key = HotkeyKey::A;

    bool operator==(const Hotkey&) const = default;
};

enum class CaptureKind : std::uint8_t { Nothing, Cancel, Clear, Key };

struct HotkeyCapture {
    CaptureKind kind = CaptureKind::Nothing;
    // Only for CaptureKind::Key.
    Hotkey hotkey;

    bool operator==(const HotkeyCapture&) const = default;
};

// The key a hot key may use, from a key event; none for any other key.
std::optional<HotkeyKey> hotkey_key(const host::KeyEvent& event);

// The first press of the frame that decides; releases never do.
HotkeyCapture capture_hotkey(std::span<const host::WindowEvent> events);

// "Ctrl+Shift+..." while Ctrl and Shift are held; none with no modifier.
std::optional<std::string> hotkey_text(const host::Modifiers& held);

}  // namespace harvel::ui::hotkey
