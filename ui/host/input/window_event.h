#pragma once
// One native window's input as the window system reports it, in the order
// it came: keys with their modifiers, typed text as whole code points, the
// pointer, whole wheel notches, and the window's own changes. Positions are
// in points of that window. A frame reads its events from a `FrameInput`.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ui/host/input/keys.h"

namespace harvel::ui::host {

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool super = false;
    bool operator==(const Modifiers&) const = default;
};

struct KeyEvent {
    Key key = Key::Unknown;       // as the keyboard layout gives it
    Key physical = Key::Unknown;  // by its place on a US keyboard
    int scancode = 0;
    std::string name;  // the layout's text for a printable key, else empty
    bool pressed = true;
    bool repeat = false;
    Modifiers modifiers;
};

struct TextEvent {
    char32_t code_point = 0;
};

enum class PointerButton : std::uint8_t { Primary, Secondary, Middle, Extra1, Extra2 };

struct PointerMoved {
    float x = 0;
    float y = 0;
};
struct PointerLeft {};
struct PointerButtonEvent {
    PointerButton button = PointerButton::Primary;
    bool pressed = true;
    Modifiers modifiers;
};
// Whole notches: up and right are positive.
struct WheelEvent {
    int x = 0;
    int y = 0;
    Modifiers modifiers;
};

struct FocusEvent {
    bool focused = false;
};
struct ResizeEvent {
    int width = 0;  // pixels of the framebuffer
    int height = 0;
};
struct ScaleEvent {
    float x = 1;
    float y = 1;
};
struct CloseEvent {};
struct IconifyEvent {
    bool iconified = false;
};
struct MaximizeEvent {
    bool maximized = false;
};

// From their shortcuts (Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Insert, Shift+Delete,
// Shift+Insert), after the key press itself.
struct CopyEvent {};
struct CutEvent {};
struct PasteEvent {
    std::string text;
};

using WindowEvent = std::variant<KeyEvent, TextEvent, PointerMoved, PointerLeft, PointerButtonEvent, WheelEvent,
                                 FocusEvent, ResizeEvent, ScaleEvent, CloseEvent, IconifyEvent, MaximizeEvent,
                                 CopyEvent, CutEvent, PasteEvent>;

}  // namespace harvel::ui::host
