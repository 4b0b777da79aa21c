#pragma once
// The dialog frame over the headless harness: a dialog's window is a
// second headless window whose pass runs inside the owner's, as the host
// runs it, and its native side a record of what the frame asked of it.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "memory_support.h"
#include "ui/dialogs/frame/dialog_host.h"
#include "ui/testing/headless_window.h"

namespace harvel::ui::dialogs::testing {

struct FakeWindow final : DialogWindow {
    std::vector<std::string> calls;
    Visibility seen = Visibility::visible;
    bool in_front = true;
    std::optional<FrameExtents> extents;
    std::optional<platform::win32::CaptionLayout> caption;
    bool hide_asked = false;  // the window menu's Hide, taken once

    void style_framed(Extent inner, bool dark, double scale) override;
    void style_own_caption(Extent inner, double scale) override;
    void set_dark(bool dark) override { calls.push_back(dark ? "dark" : "light"); }
    void set_title(std::string_view title) override { calls.push_back("title " + std::string(title)); }
    bool take_hide_request() override { return std::exchange(hide_asked, false); }
    void show() override { calls.push_back("show"); }
    void focus() override { calls.push_back("focus"); }
    void minimize() override { calls.push_back("minimize"); }
    Visibility visibility() override { return seen; }
    bool foreground() override { return in_front; }
    bool lift() override {
        calls.push_back("lift");
        return true;
    }
    void show_without_activating() override { calls.push_back("show quietly"); }
    void set_above(bool above) override { calls.push_back(above ? "above" : "not above"); }
    void keep_position(host::Position) override { calls.push_back("keep position"); }
    std::optional<FrameExtents> frame_extents() override { return extents; }
    void set_caption_layout(const platform::win32::CaptionLayout& layout) override { caption = layout; }
    std::uint64_t handle() override { return 77; }
    // The calls of one kind, in order.
    std::size_t count(std::string_view call) const;
};

class FakeDialogs final : public DialogHost {
public:
    FakeDialogs(text::TextEngine* engine, float width, float height) : engine_(engine), width_(width), height_(height) {
        set_scale(1);
    }
    text::TextEngine* engine() override { return engine_; }
    void show(host::Ui& owner, host::WindowId id, const host::WindowDescription& description,
              const host::FrameBody& body) override;
    DialogWindow* native(host::WindowId id) override { return made_ && *made_ == id ? &window : nullptr; }
    std::optional<FrameExtents> main_frame_extents() override { return main_extents; }
    DialogScreen screen(double zoom, double pixels_per_point) override;

    // A new window of the dialog at this scale (its memory starts anew).
    void set_scale(float pixels_per_point);
    ui::testing::HeadlessWindow& dialog_window() { return *dialog_; }

    FakeWindow window;
    std::vector<host::WindowDescription> shown;
    std::optional<FrameExtents> main_extents;
    ScreenRect work{0, 0, 1600, 1000};

private:
    text::TextEngine* engine_;
    float width_;
    float height_;
    std::unique_ptr<ui::testing::HeadlessWindow> dialog_;
    std::optional<host::WindowId> made_;
};

}  // namespace harvel::ui::dialogs::testing
