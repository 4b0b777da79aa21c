#pragma once
// The window form of the App's frame context: repaints now or later go to
// the frame pacer (the earliest wins), and the main window's focus and
// "show" belong to that window, as do its state of the last frame and the
// commands the App sends it, which the host applies after the frame. A wake from any thread goes through the
// `WakeSignal`: a flag and an empty event that breaks the loop's wait,
// which stays safe to call after the window has gone.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <variant>
#include <vector>

#include "app/core/frame_context.h"
#include "app/wake/wake.h"
#include "ui/host/frame/frame_pacer.h"

namespace harvel::ui::host {

class WakeSignal final : public app::FrameRequester {
public:
    // `post_empty_event` breaks the loop's wait (glfwPostEmptyEvent).
    explicit WakeSignal(std::function<void()> post_empty_event) : post_(std::move(post_empty_event)) {}

    void request_frame() override;
    // True once after one or more wakes.
    bool take() { return woken_.exchange(false, std::memory_order_acq_rel); }
    // The window system is going: later wakes only set the flag.
    void close();

private:
    std::atomic<bool> woken_{false};
    std::mutex mutex_;
    std::function<void()> post_;
};

class HostContext final : public app::FrameContext {
public:
    HostContext(FramePacer& pacer, std::shared_ptr<WakeSignal> wake) : pacer_(pacer), wake_(std::move(wake)) {}

    void request_repaint_after(std::chrono::milliseconds delay) override;
    void show_window() override { show_asked_ = true; }
    bool window_has_focus() const override { return focused_; }
    app::ViewportState viewport() const override { return viewport_; }
    double pixels_per_point() const override { return pixels_per_point_; }
    // A hide or a minimize asked after a show in the same frame wins: the
    // show, applied at the next frame's start, would undo it. A minimize
    // still shows a hidden window first, minimized.
    void send_viewport_command(app::viewport::Command command) override {
        const auto* visible = std::get_if<app::viewport::Visible>(&command);
        const auto* minimized = std::get_if<app::viewport::Minimized>(&command);
        if (visible && !visible->visible) show_asked_ = false;
        if (minimized && minimized->minimized && std::exchange(show_asked_, false)) {
            commands_.push_back(app::viewport::Visible{true});
        }
        commands_.push_back(command);
    }
    std::vector<app::viewport::Command> take_viewport_commands() { return std::exchange(commands_, {}); }
    // The App's pickers wait here for the main window's next pass, which
    // files them (`pickers::file_app_pickers`).
    void request_picker(app::PickerRequest request) override { pickers_.push_back(std::move(request)); }
    std::vector<app::PickerRequest> take_picker_requests() { return std::exchange(pickers_, {}); }
    std::function<void()> cross_thread_wake() const override;

    void set_focused(bool focused) { focused_ = focused; }
    void set_viewport(const app::ViewportState& state, double pixels_per_point) {
        viewport_ = state;
        pixels_per_point_ = pixels_per_point;
    }
    bool take_show_asked() { return std::exchange(show_asked_, false); }
    // While the App's tick runs, a repaint asked for later asks for the
    // tick again then (its frame built only when the tick changed what is
    // shown); one asked at once, or by a frame's build, asks for a frame.
    void set_in_tick(bool in_tick) { in_tick_ = in_tick; }
    // A show, a command or a picker asked for and not yet carried out by a frame.
    bool holds_asks() const { return show_asked_ || !commands_.empty() || !pickers_.empty(); }

private:
    FramePacer& pacer_;
    std::shared_ptr<WakeSignal> wake_;
    std::vector<app::PickerRequest> pickers_;
    bool focused_ = false;
    bool show_asked_ = false;
    bool in_tick_ = false;
    app::ViewportState viewport_;
    double pixels_per_point_ = 1.0;
    std::vector<app::viewport::Command> commands_;
};

}  // namespace harvel::ui::host
