#pragma once
// What the core asks of whatever draws its frames: a repaint now or after a
// delay, the main window brought up, its state read and commands sent to
// it. The window-less form only remembers the shortest delay asked during
// a frame, which its loop then sleeps for (or less, when woken).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace harvel::app {

// A native file picker the window is to show; its answer comes back by id.
struct PickerRequest {
    enum class Kind : std::uint8_t { SaveFile, Folder, OpenFile };
    std::string id;
    Kind kind = Kind::SaveFile;
    std::string title;
    std::filesystem::path start_folder;
    std::string proposed_name;  // save pickers only
    // The import's picker offers only EF2 exports, else lists of addresses.
    bool ef2 = false;
};

// The main window as its last frame saw it, in points; each part is
// unknown until the window system told it.
struct ViewportState {
    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Size {
        double width = 0;
        double height = 0;
        bool operator==(const Size&) const = default;
    };
    std::optional<Point> outer_position;  // where the window system places it again
    std::optional<Size> inner_size;
    std::optional<bool> maximized;
    std::optional<bool> minimized;
    std::optional<bool> focused;
    bool operator==(const ViewportState&) const = default;
};

// What the core may ask of the main window; the window applies them after
// the frame that sent them, in order.
namespace viewport {
struct Visible {
    bool visible = true;
    bool operator==(const Visible&) const = default;
};
struct Minimized {
    bool minimized = true;
    bool operator==(const Minimized&) const = default;
};
struct Maximized {
    bool maximized = true;
    bool operator==(const Maximized&) const = default;
};
struct Focus {
    bool operator==(const Focus&) const = default;
};
struct Close {
    bool operator==(const Close&) const = default;
};
// The window manager marks the window as wanting the user (urgency).
struct Attention {
    bool operator==(const Attention&) const = default;
};
// In points.
struct SmallestInnerSize {
    double width = 0;
    double height = 0;
    bool operator==(const SmallestInnerSize&) const = default;
};
// The client area's size and the outer top-left corner, in points.
struct InnerSize {
    double width = 0;
    double height = 0;
    bool operator==(const InnerSize&) const = default;
};
struct OuterPosition {
    double x = 0;
    double y = 0;
    bool operator==(const OuterPosition&) const = default;
};
using Command =
    std::variant<Visible, Minimized, Maximized, Focus, Close, Attention, SmallestInnerSize, InnerSize, OuterPosition>;
}  // namespace viewport

class FrameContext {
public:
    virtual ~FrameContext() = default;
    virtual void request_repaint_after(std::chrono::milliseconds delay) = 0;
    void request_repaint() { request_repaint_after(std::chrono::milliseconds{0}); }
    // Without a window neither does anything.
    virtual void show_window() {}
    virtual bool window_has_focus() const { return false; }
    // Without a window nothing is known and commands go nowhere.
    virtual ViewportState viewport() const { return {}; }
    // The interface scale the window draws at; 1 without a window.
    virtual double pixels_per_point() const { return 1.0; }
    // The zoom every window of the process draws at (one factor for all of
    // them): the interface size's times the desktop's text scale, so a
    // larger desktop text lays every window out as a larger interface size
    // does. A change of either applies to every window from the next frame
    // and asks for one.
    double zoom() const { return zoom_ * text_scale_; }
    // The interface size's own zoom (View → Interface size, the zoom keys,
    // QRV_ZOOM), as the settings keep it.
    double interface_zoom() const { return zoom_; }
    void set_zoom(double zoom) {
        if (zoom == zoom_) return;
        zoom_ = zoom;
        request_repaint();
    }
    // The desktop's text size over the one the windows were laid out for.
    void set_text_scale(double scale) {
        if (!(scale > 0) || scale == text_scale_) return;
        text_scale_ = scale;
        request_repaint();
    }
    virtual void send_viewport_command(viewport::Command) {}
    // Without a window no picker opens, so none answers.
    virtual void request_picker(PickerRequest) {}
    // A frame asked from any thread (a picker's answer comes on its own);
    // none without a window.
    virtual std::function<void()> cross_thread_wake() const { return {}; }

private:
    double zoom_ = 1.0;
    double text_scale_ = 1.0;
};

class HeadlessContext final : public FrameContext {
public:
    void request_repaint_after(std::chrono::milliseconds delay) override {
        if (!shortest_ || delay < *shortest_) shortest_ = delay;
    }
    // The shortest delay asked since the last call; none when none was.
    std::optional<std::chrono::milliseconds> take_shortest() {
        auto shortest = shortest_;
        shortest_.reset();
        return shortest;
    }

private:
    std::optional<std::chrono::milliseconds> shortest_;
};

}  // namespace harvel::app
