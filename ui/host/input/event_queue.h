#pragma once
// One window's events between the window system's callbacks and its next
// frame, in arrival order. A paste asks the clipboard's reader (off the
// window thread) for the text; the window's later events wait behind it
// until the answer comes or a second has passed, so typing after Ctrl+V
// lands after the pasted text, never before it. Keys after a Tab, an Enter
// or a click wait for the frame in which its work has been done.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/host/input/window_event.h"

namespace harvel::ui::host {

class EventQueue {
public:
    using Clock = std::chrono::steady_clock;
    // What the reader answered to asking number n: nothing yet, or the
    // text (none when the clipboard held no text).
    using PasteAnswer = std::function<std::optional<std::optional<std::string>>(std::uint64_t)>;

    static constexpr std::chrono::seconds paste_limit{1};

    void push(WindowEvent event);
    // A paste asked of the reader under `asking`, at `now`.
    void push_paste(std::uint64_t asking, Clock::time_point now);

    // The events ready at `now`: everything before the first paste still
    // unanswered; nothing after a Tab or an Enter press, and no key or
    // text after a click, whose focus move takes the frame. An answered paste becomes a PasteEvent (none for an empty
    // clipboard); one not answered within the limit is dropped.
    std::vector<WindowEvent> take_ready(Clock::time_point now, const PasteAnswer& answer);

    // When the first waiting paste gives up; none while none waits.
    std::optional<Clock::time_point> paste_deadline() const;
    bool empty() const { return entries_.empty(); }
    // Whether the next frame has events to take now (none wait on a paste).
    bool has_ready() const { return !entries_.empty() && std::holds_alternative<WindowEvent>(entries_.front()); }

private:
    struct WaitingPaste {
        std::uint64_t asking;
        Clock::time_point deadline;
    };
    std::deque<std::variant<WindowEvent, WaitingPaste>> entries_;
};

}  // namespace harvel::ui::host
