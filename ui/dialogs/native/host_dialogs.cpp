/*
 * Connects the dialog frame to GLFW windows on X11. HostDialogs looks a window up in the host by
 * id and keeps one HostDialogWindow wrapper for it, through which the frame styles, shows, raises
 * and queries that window. Wrappers borrow the host's windows, so each lookup first checks that
 * the window still exists and is the same one. The main window takes another path: its frame
 * extents are cached and read again only when MainExtents finds that due.
 */
#include "ui/dialogs/native/host_dialogs.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/x11/x11_frames.h"
#include "ui/host/desktop/caption_less.h"
#include "ui/host/desktop/lookups.h"
#include "ui/host/desktop/window_looks.h"
#include "ui/host/window/own_windows.h"

namespace harvel::ui::dialogs {
namespace {

namespace win32 = host::win32;

std::optional<FrameExtents> extents_of(GLFWwindow* window) {
    // What the window manager already set is read as it stands. Asked for
    // them, GLFW waits up to half a second for an answer, which a minimized
    // window never gets: asking each frame would stall the window thread.
    const auto x_display = win32::x_display();
    const auto x_window = win32::x_window(window);
    if (auto known = platform::x11::frame_extents(x_display, x_window)) {
        // The X11 order is left, right, top, bottom, while FrameExtents is filled as left, top,
        // right, bottom. A reported 1, 1, 24, 1 becomes {1, 24, 1, 1}; the middle values must not
        // be passed through in the order they came.
        const auto [left, right, top, bottom] = *known;
        // Four zeros count as no known frame, here and after the GLFW call below, so a caller
        // never receives an all-zero frame.
        if (left == 0 && top == 0 && right == 0 && bottom == 0) return std::nullopt;
        return FrameExtents{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                            static_cast<float>(bottom)};
    }
    if (platform::x11::is_iconic(x_display, x_window)) return std::nullopt;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    glfwGetWindowFrameSize(window, &left, &top, &right, &bottom);
    if (left == 0 && top == 0 && right == 0 && bottom == 0) return std::nullopt;
    return FrameExtents{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                        static_cast<float>(bottom)};
}

// Holds a reference to the host's window and owns nothing. The GLFW handle is fetched through it
// on each call instead of being stored, and the wrapper must not be used once the host has dropped
// the window.
class HostDialogWindow final : public DialogWindow {
public:
    explicit HostDialogWindow(host::NativeWindow& native) : native_(native) {}
    host::NativeWindow& native() { return native_; }

    void style_framed(Extent inner, bool dark, double scale) override {
        // The flag is passed inverted here and in style_framed_top_level, whereas set_dark hands
        // it on unchanged.
        win32::style_dialog_window(glfw(), {inner.width, inner.height}, !dark, scale);
    }
    void style_own_caption(Extent inner, double scale) override {
        win32::with_window(glfw(), {inner.width, inner.height}, scale);
    }
    void style_top_level(Extent inner, double scale, bool hide_item) override {
        const std::optional<std::string> item =
            hide_item ? std::optional<std::string>("Hide to the notification area") : std::nullopt;
        win32::place_window(glfw(), {inner.width, inner.height}, scale, item);
    }
    void style_framed_top_level(Extent inner, bool dark, double scale) override {
        win32::style_top_level_window(glfw(), {inner.width, inner.height}, !dark, scale);
    }
    void set_dark(bool dark) override { win32::set_dark_title_bar(glfw(), dark); }
    void set_title(std::string_view title) override {
        // GLFW needs a zero-terminated string, which a string_view does not promise, hence the
        // copy.
        const std::string text(title);
        glfwSetWindowTitle(glfw(), text.c_str());
        host::enter_own_window(glfw(), text);
    }
    void show() override {
        // Minimized and hidden are separate states, as visibility() shows, so both have to be
        // cleared.
        native_.apply(app::viewport::Minimized{false});
        native_.apply(app::viewport::Visible{true});
    }
    void focus() override { native_.apply(app::viewport::Focus{}); }
    void minimize() override { native_.apply(app::viewport::Minimized{true}); }
    Visibility visibility() override {
        // The order decides overlapping states: an iconified window is reported as minimized even
        // if it is hidden too, and is_hidden overrules GLFW's own visible attribute.
        if (glfwGetWindowAttrib(glfw(), GLFW_ICONIFIED)) return Visibility::minimized;
        if (win32::is_hidden(glfw())) return Visibility::hidden;
        return glfwGetWindowAttrib(glfw(), GLFW_VISIBLE) ? Visibility::visible : Visibility::hidden;
    }
    bool foreground() override { return glfwGetWindowAttrib(glfw(), GLFW_FOCUSED) == GLFW_TRUE; }
    bool lift() override { return win32::raise_without_activating(glfw()) == win32::Raise::raised; }
    void show_without_activating() override { win32::show_without_activating(glfw()); }
    void set_above(bool above) override { glfwSetWindowAttrib(glfw(), GLFW_FLOATING, above ? GLFW_TRUE : GLFW_FALSE); }
    void keep_position(host::Position pixels) override {
        platform::x11::keep_position(win32::x_display(), win32::x_window(glfw()), static_cast<int>(pixels.x),
                                     static_cast<int>(pixels.y));
    }
    std::optional<FrameExtents> frame_extents() override { return extents_of(glfw()); }
    bool take_hide_request() override { return win32::take_hide_request(glfw()); }
    void set_caption_layout(const platform::win32::CaptionLayout& layout) override {
        win32::set_caption_layout(glfw(), layout);
    }
    std::uint64_t handle() override { return win32::x_window(glfw()); }

private:
    GLFWwindow* glfw() const { return native_.glfw(); }
    host::NativeWindow& native_;
};

}  // namespace

void HostDialogs::show(host::Ui& owner, host::WindowId id, const host::WindowDescription& description,
                       const host::FrameBody& body) {
    owner.show_window(id, description, body);
}

// Returns the wrapper for an id, or null when the host has no such window. The map keeps
// ownership, and a later call can destroy the wrapper, so callers should ask again instead of
// keeping the pointer.
DialogWindow* HostDialogs::native(host::WindowId id) {
    host::NativeWindow* made = host_.window(id);
    auto found = windows_.find(id);
    if (!made) {
        // The wrapper refers to a window the host no longer has, so it goes too.
        if (found != windows_.end()) windows_.erase(found);
        return nullptr;
    }
    // A window closed and made again is another native window.
    if (found == windows_.end() || &static_cast<HostDialogWindow&>(*found->second).native() != made) {
        found = windows_.insert_or_assign(id, std::make_unique<HostDialogWindow>(*made)).first;
    }
    return found->second.get();
}

std::optional<FrameExtents> HostDialogs::main_frame_extents() {
    host::NativeWindow* main = host_.window(host::main_window_id);
    if (!main) return std::nullopt;
    const auto now = MainExtents::Clock::now();
    // due() must run first, since it also notes the changed window. A reading that finds nothing
    // is stored with its time as well, so after the settling time a missing frame is looked for
    // again only at the slow pace.
    if (main_extents_.due(main->seen(), now)) main_extents_.read(extents_of(main->glfw()), now);
    return main_extents_.extents;
}

DialogScreen HostDialogs::screen(double zoom, double pixels_per_point) {
    return screen_of_process(zoom, pixels_per_point, [](std::int64_t x, std::int64_t y) {
        return win32::work_area_at(static_cast<int>(x), static_cast<int>(y));
    });
}

}  // namespace harvel::ui::dialogs
