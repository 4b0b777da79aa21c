#pragma once
// What the dialog frame needs of the windows it shows, so the same frame
// runs over the real host and over the headless harness: a dialog's window
// is shown for this frame through the host, and once made it is reached by
// the dialog's id through the registry, never by its title (two "File
// Properties" windows are two entries). `DialogWindow` is the native side
// of one made window: its X11 form, showing, focus, lifting, its frame
// extents and the drawn caption's geometry. Window thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/frames/caption_hit.h"
#include "ui/dialogs/frame/placement.h"
#include "ui/host/frame/ui.h"
#include "ui/host/window/window_description.h"

namespace harvel::ui::text {
class TextEngine;
}

namespace harvel::ui::dialogs {

// Pixels the window manager adds on each side.
struct FrameExtents {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

enum class Visibility : std::uint8_t { absent, hidden, minimized, visible };

class DialogWindow {
public:
    virtual ~DialogWindow() = default;
    // The window manager's caption in the theme's variant, transient for
    // the main window, no taskbar button, fixed at `inner` points × `scale`.
    virtual void style_framed(Extent inner, bool dark, double scale) = 0;
    // Undecorated: our own caption bar, the same owned form and size.
    virtual void style_own_caption(Extent inner, double scale) = 0;
    // A download's progress window: undecorated like the above but a
    // top-level window of its own (not owned, with its taskbar entry);
    // `hide_item` while a tray exists.
    virtual void style_top_level(Extent inner, double scale, bool hide_item) {
        (void)hide_item;
        style_own_caption(inner, scale);
    }
    // The same top-level window in the window manager's frame, its caption
    // in the theme's variant (while the theme draws no captions).
    virtual void style_framed_top_level(Extent inner, bool dark, double scale) { style_framed(inner, dark, scale); }
    virtual void set_dark(bool dark) = 0;
    // A window whose title follows its content (the progress window's
    // percent); dialogs keep the title they were made with.
    virtual void set_title(std::string_view title) { (void)title; }
    // The window menu's Hide chosen since the last ask (a progress window's).
    virtual bool take_hide_request() { return false; }
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual void minimize() = 0;
    virtual Visibility visibility() = 0;
    virtual bool foreground() = 0;
    // Above every window without taking the focus; whether it was raised.
    virtual bool lift() = 0;
    virtual void show_without_activating() = 0;
    // Kept above the other windows, or a normal window again.
    virtual void set_above(bool above) = 0;
    // The client's place in pixels, kept by the window manager when the
    // window is mapped (which would otherwise centre it over its owner).
    virtual void keep_position(host::Position pixels) = 0;
    // None until the window manager has framed it.
    virtual std::optional<FrameExtents> frame_extents() = 0;
    // The drawn caption's rectangles, for the window manager's moves.
    virtual void set_caption_layout(const platform::win32::CaptionLayout& layout) = 0;
    virtual std::uint64_t handle() = 0;
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual text::TextEngine* engine() = 0;
    // Shows (and makes, the first time) the window for this frame; `body`
    // runs in the window's own pass before this returns.
    virtual void show(host::Ui& owner, host::WindowId id, const host::WindowDescription& description,
                      const host::FrameBody& body) = 0;
    // The made window; none before its first showing (and headless).
    virtual DialogWindow* native(host::WindowId id) = 0;
    // The main window's frame extents; none without a window manager.
    virtual std::optional<FrameExtents> main_frame_extents() = 0;
    virtual DialogScreen screen(double zoom, double pixels_per_point) = 0;

    // The registry: each dialog id and its window.
    void enter(std::string_view dialog, host::WindowId window) { windows_[std::string(dialog)] = window; }
    void leave(std::string_view dialog) { windows_.erase(std::string(dialog)); }
    std::optional<host::WindowId> window_of(std::string_view dialog) const {
        const auto found = windows_.find(std::string(dialog));
        return found == windows_.end() ? std::nullopt : std::optional<host::WindowId>(found->second);
    }
    const std::map<std::string, host::WindowId>& registry() const { return windows_; }

private:
    std::map<std::string, host::WindowId> windows_;
};

}  // namespace harvel::ui::dialogs
