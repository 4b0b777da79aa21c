#pragma once
// What the floating drop-target window reports to the App in one frame,
// in order: the texts dropped on it (before anything else of the frame),
// a double-click, a right-click at a screen point, its new place.

#include <cstdint>
#include <string>

namespace harvel::app {

struct DropTargetEvent {
    enum class Kind : std::uint8_t { Dropped, DoubleClicked, ContextMenu, Moved };
    Kind kind = Kind::Dropped;
    std::string text;     // Dropped
    double x = 0, y = 0;  // ContextMenu, Moved: screen points
    bool operator==(const DropTargetEvent&) const = default;
};

// The drop target's menu asked for, at a point of the main window.
struct DropMenuAsk {
    double x = 0, y = 0;
    std::uint64_t seq = 0;
    bool operator==(const DropMenuAsk&) const = default;
};

}  // namespace harvel::app
