#pragma once
// What a native window is made from: every window of the program starts
// from `app_viewport()` (the application id only) and sets what it needs.
// Sizes and positions are in desktop units (pixels at a content scale of
// 1); a field left unset keeps the window system's default.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/host/window/app_icon.h"

namespace harvel::ui::host {

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Position {
    double x = 0;
    double y = 0;
    bool operator==(const Position&) const = default;
};

// A window of this program, by the handle its caller gives it.
using WindowId = std::uint64_t;

struct WindowDescription {
    std::string app_id;  // WM_CLASS
    std::string title;
    std::optional<Size> inner_size;
    std::optional<Size> min_inner_size;
    std::optional<Position> position;
    std::shared_ptr<const IconImage> icon;
    bool maximized = false;
    bool visible = true;
    bool active = true;   // takes the focus when shown
    bool taskbar = true;  // false: _NET_WM_STATE_SKIP_TASKBAR
    bool decorated = true;
    bool resizable = true;
    bool floating = false;
    std::optional<WindowId> owner;  // transient for that window
    bool popup = false;             // override-redirect: menus and their levels
};

// The primary monitor's content scale (1 when it can't be read).
float primary_content_scale();
// A size of `width` × `height` points drawn at `pixels_per_point`, in
// desktop units: the content scale, which the host puts back when it makes
// or sizes the window, comes off, so the window is as large as what it draws.
Size desktop_size(double width, double height, double pixels_per_point);

// The application id "harvel" and nothing else.
WindowDescription app_viewport();
// A popup over everything (a menu level, a tip): titled `title`, without
// frame, taskbar entry or resizing, shown without taking the focus.
WindowDescription popup_viewport(std::string title);

}  // namespace harvel::ui::host
