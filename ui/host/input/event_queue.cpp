#include "ui/host/input/event_queue.h"

namespace harvel::ui::host {

void EventQueue::push(WindowEvent event) { entries_.emplace_back(std::move(event)); }

void EventQueue::push_paste(std::uint64_t asking, Clock::time_point now) {
    entries_.emplace_back(WaitingPaste{.asking = asking, .deadline = now + paste_limit});
}

std::vector<WindowEvent> EventQueue::take_ready(Clock::time_point now, const PasteAnswer& answer) {
    std::vector<WindowEvent> ready;
    while (!entries_.empty()) {
        auto& entry = entries_.front();
        if (auto* event = std::get_if<WindowEvent>(&entry)) {
            const auto* key = std::get_if<KeyEvent>(event);
            const bool moves_focus = key && key->pressed && key->key == Key::Tab;
            ready.push_back(std::move(*event));
            // The focus moves at the frame's end: what was typed after the
            // Tab waits for the next frame, where it reaches the new field.
            if (moves_focus) {
                entries_.pop_front();
                break;
            }
        } else {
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
