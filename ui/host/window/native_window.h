#pragma once
// One GLFW window with its GL 3.3 core context (sharing textures with the
// main window's), made from a window description and hidden until its
// first frame is drawn. Its callbacks turn what X reports into this
// window's ordered events; a paste shortcut asks the clipboard's reader
// and holds the later events behind it.

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/core/frame_context.h"
#include "ui/host/frame/frame_input.h"
#include "ui/host/frame/pointer_shape.h"
#include "ui/host/host_error.h"
#include "ui/host/input/event_queue.h"
#include "ui/host/window/context_road.h"
#include "ui/host/window/window_description.h"

struct GLFWwindow;
struct GLFWcursor;

namespace harvel::ui::host {

class NativeWindow {
public:
    using Clock = std::chrono::steady_clock;

    // `share`: the window whose context shares its textures; `owner`: the
    // window it stays above; `zoom`: the interface scale; `on_event`:
    // called on every event (the window thread); `road`: how its context
    // is made.
    static std::expected<std::unique_ptr<NativeWindow>, HostError> make(const WindowDescription& description,
                                                                        NativeWindow* share, NativeWindow* owner,
                                                                        double zoom, std::function<void()> on_event,
                                                                        ContextRoad road = ContextRoad::Glx);
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;
    ~NativeWindow();

    GLFWwindow* glfw() const { return window_; }
    EventQueue& events() { return events_; }
    bool robust() const { return robust_; }
    // With its context current.
    ContextFacts context_facts() const;

    void make_current();
    void swap();
    // Shown on its first drawn frame, unless the description hid it.
    void shown_after_draw();
    void show_and_focus();
    // A window asked for again follows its description's place and inner
    // size (menu levels move with what they show); unset parts stay.
    void follow(const WindowDescription& description);
    bool take_close_asked() { return std::exchange(close_asked_, false); }
    // Whether X lost the window's pixels (uncovered, mapped again) since
    // this was last asked: the next frame is drawn even when unchanged.
    bool take_damaged() { return std::exchange(damaged_, false); }
    // In points. The position is the one glfwSetWindowPos takes back: GLFW
    // asks X for static gravity, so a window manager places the client's
    // corner there and the frame around it. Less the frame's edges, every
    // restart would creep up and left by the frame's size.
    app::ViewportState viewport_state() const;
    void apply(const app::viewport::Command& command);

    double pixels_per_point() const;
    // The interface zoom the window draws at from its next frame.
    void set_zoom(double zoom) { zoom_ = zoom; }
    int framebuffer_width() const;
    int framebuffer_height() const;
    // The frame's report and events at `now` (`time` on the input clock).
    FrameInput take_input(Clock::time_point now, double time, const EventQueue::PasteAnswer& answer);

    // GLFW's standard shape, made when it changes.
    void set_pointer_shape(PointerShape shape);

    // What X last reported of the window, kept from its events so that a
    // frame asks the server nothing (each question is a round trip that
    // wakes the window thread while idle).
    struct Seen {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int framebuffer_width = 0;
        int framebuffer_height = 0;
        bool focused = false;
        bool iconified = false;
        bool maximized = false;

        bool operator==(const Seen&) const = default;
    };
    const Seen& seen() const { return seen_; }

    // The window system's own calls.
    Seen& seen() { return seen_; }
    void push(WindowEvent event);
    void pointer_at(double x, double y);
    void paste_asked();
    void close_asked() { close_asked_ = true; }
    void damaged();
    // A frame is wanted: what the window system changed (its place, say)
    // is read by the next one.
    void frame_wanted();

private:
    NativeWindow(GLFWwindow* window, const WindowDescription& description, double zoom, std::function<void()> on_event);
    // Asks X when the window is made or sized by the program; its events
    // keep it between. The place it was made at holds till X reports one.
    void read_seen();

    GLFWwindow* window_;
    bool wanted_visible_;
    bool drawn_ = false;
    bool robust_ = false;
    double zoom_;
    std::function<void()> on_event_;
    EventQueue events_;
    bool close_asked_ = false;
    bool damaged_ = true;
    float pointer_x_ = -1;
    float pointer_y_ = -1;
    std::optional<Clock::time_point> last_frame_;
    PointerShape pointer_shape_ = PointerShape::arrow;
    std::string title_;
    std::optional<Position> placed_at_;
    std::optional<Size> sized_to_;
    GLFWcursor* cursor_ = nullptr;  // none: the window system's arrow
    Seen seen_;
};

}  // namespace harvel::ui::host
