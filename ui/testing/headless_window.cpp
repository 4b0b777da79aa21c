/*
 * Turns the scripted state and queued events into one frame's input, runs the real frame pass on
 * it and hands the draw data to the observer.
 */
#include "ui/testing/headless_window.h"

namespace harvel::ui::testing {

HeadlessWindow::HeadlessWindow(float width, float height, float pixels_per_point)
    : frame_(host::shared_font_atlas()), width_(width), height_(height), pixels_per_point_(pixels_per_point) {}

host::FrameResult HeadlessWindow::frame(const host::FrameBody& body) {
    host::FrameInput input;
    input.window.width = width_;
    input.window.height = height_;
    input.window.pixels_per_point = pixels_per_point_;
    input.window.focused = focused_;
    input.window.maximized = maximized_;
    input.window.minimized = minimized_;
    input.window.modifiers = held_;
    input.window.time = time_;
    // The step is the time advanced since the last frame, zero when the clock was not moved.
    input.window.step = static_cast<float>(time_ - last_time_);
    last_time_ = time_;
    input.events = std::move(events_);
    // A moved-from vector has unspecified contents, so it is cleared before new events are pushed.
    events_.clear();
    shown_.clear();
    const host::ShowWindow show = [this](host::WindowId id, const host::WindowDescription&, const host::FrameBody&) {
        shown_.push_back(id);
    };
    host::FrameResult result = frame_.run(std::move(input), body, context_, show);
    if (on_draw && result.draw_data) on_draw(*result.draw_data);
    return result;
}

}  // namespace harvel::ui::testing
