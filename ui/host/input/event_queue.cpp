#include "ui/host/input/event_queue.h"

namespace harvel::ui::host {

void EventQueue::push(WindowEvent event) { entries_.emplace_back(std::move(event)); }

void EventQueue::push_paste(std::uint64_t asking, Clock::time_point now) {
    entries_.emplace_back(WaitingPaste{.asking = asking, .deadline = now + paste_limit});
}

namespace {

// Keys and text, which go to the field that has the focus.
bool typed(const WindowEvent& event) {
    return std::holds_alternative<KeyEvent>(event) || std::holds_alternative<TextEvent>(event) ||
           std::holds_alternative<PasteEvent>(event);
}

// Keys whose work the frame does at its end: Tab moves the focus, Enter
// takes the field's value or the dialog's answer, before any later key
// (an Escape in the same frame would otherwise be read first).
bool ends_frame(const WindowEvent& event) {
    const auto* key = std::get_if<KeyEvent>(&event);
    return key && key->pressed && (key->key == Key::Tab || key->key == Key::Enter);
}

bool button_release(const WindowEvent& event) {
    const auto* button = std::get_if<PointerButtonEvent>(&event);
    return button && !button->pressed;
}

}  // namespace

// The focus moves at a frame's end, after a Tab or a click: what is typed
// after either waits for the next frame, where it reaches the new field
// (the pointer's own events after a click go on in this frame, so a
// double click is still one frame's). Nothing follows an Enter in its frame.
std::vector<WindowEvent> EventQueue::take_ready(Clock::time_point now, const PasteAnswer& answer) {
    std::vector<WindowEvent> ready;
    bool focus_moves = false;
    while (!entries_.empty()) {
        auto& entry = entries_.front();
        if (auto* event = std::get_if<WindowEvent>(&entry)) {
            if (focus_moves && typed(*event)) break;
            const bool last = ends_frame(*event);
            focus_moves = focus_moves || button_release(*event);
            ready.push_back(std::move(*event));
            if (last) {
                entries_.pop_front();
                break;
            }
        } else {
            if (focus_moves) break;
            const auto& paste = std::get<WaitingPaste>(entry);
            if (auto text = answer(paste.asking)) {
                if (*text && !(*text)->empty()) ready.emplace_back(PasteEvent{.text = std::move(**text)});
            } else if (now < paste.deadline) {
                break;
            }
        }
        entries_.pop_front();
    }
    return ready;
}

std::optional<EventQueue::Clock::time_point> EventQueue::paste_deadline() const {
    for (const auto& entry : entries_) {
        if (const auto* paste = std::get_if<WaitingPaste>(&entry)) return paste->deadline;
    }
    return std::nullopt;
}

}  // namespace harvel::ui::host
