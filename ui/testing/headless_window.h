#pragma once
// The headless harness: a window's frames without GLFW or GL. A fake
// window of a given size and pixels per point takes scripted events and a
// scripted clock, runs the same frame passes the host runs, and gives back
// the draw data; `on_draw` sees every frame's draw data, where a painter's
// record is checked. Secondary windows asked for are listed, not made.

#include <chrono>
#include <functional>
#include <vector>

#include "app/core/frame_context.h"
#include "ui/host/frame/window_frame.h"
#include "ui/host/input/window_event.h"

namespace harvel::ui::testing {

class HeadlessWindow {
public:
    HeadlessWindow(float width, float height, float pixels_per_point = 1);

    // Reaches the next frame, in order.
    void push(host::WindowEvent event) { events_.push_back(std::move(event)); }
    void advance(std::chrono::duration<double> by) { time_ += by.count(); }
    void set_focused(bool focused) { focused_ = focused; }
    void set_maximized(bool maximized) { maximized_ = maximized; }
    void set_minimized(bool minimized) { minimized_ = minimized; }
    // The keys held from the next frame on (Shift-clicks and the like).
    void hold(host::Modifiers held) { held_ = held; }

    host::FrameResult frame(const host::FrameBody& body);

    app::HeadlessContext& context() { return context_; }
    // The secondary windows the last frame asked for, in order.
    const std::vector<host::WindowId>& shown_windows() const { return shown_; }
    std::function<void(const ImDrawData&)> on_draw;

private:
    host::WindowFrame frame_;
    app::HeadlessContext context_;
    std::vector<host::WindowEvent> events_;
    std::vector<host::WindowId> shown_;
    float width_;
    float height_;
    float pixels_per_point_;
    bool focused_ = true;
    host::Modifiers held_;
    bool maximized_ = false;
    bool minimized_ = false;
    double time_ = 0;
    double last_time_ = 0;
};

}  // namespace harvel::ui::testing
