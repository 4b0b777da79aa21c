/*
 * Turns the App's repaint asks into pacer deadlines, and wakes from other threads into a flag plus
 * a posted event.
 */
#include "ui/host/frame/host_context.h"

namespace harvel::ui::host {

void WakeSignal::request_frame() {
    // Set before the post, so the loop it wakes finds the flag.
    woken_.store(true, std::memory_order_release);
    std::lock_guard lock(mutex_);
    if (post_) post_();
}

void WakeSignal::close() {
    std::lock_guard lock(mutex_);
    post_ = nullptr;
}

void HostContext::request_repaint_after(std::chrono::milliseconds delay) {
    const auto when = FramePacer::Clock::now() + delay;
    if (in_tick_ && delay > std::chrono::milliseconds::zero()) {
        pacer_.tick_at(when);
    } else {
        pacer_.repaint_at(when);
    }
}

std::function<void()> HostContext::cross_thread_wake() const {
    // Held weakly: called after the signal has gone, it does nothing.
    return [wake = std::weak_ptr<WakeSignal>(wake_)] {
        if (const auto signal = wake.lock()) signal->request_frame();
    };
}

}  // namespace harvel::ui::host
