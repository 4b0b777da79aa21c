/*
 * Records what a dialog's frame asks of its native window as short strings, and runs the dialog's
 * pass in a second headless window. show notes the id before it runs the body, so native already
 * finds the window during that pass.
 */
#include "dialog_rig.h"

#include <algorithm>

namespace harvel::ui::dialogs::testing {

void FakeWindow::style_framed(Extent inner, bool dark, double scale) {
    // The scale keeps three characters: 2 is written as "2.0", 1.25 as "1.2".
    calls.push_back("framed " + std::to_string(static_cast<int>(inner.width)) + "x" +
                    std::to_string(static_cast<int>(inner.height)) + (dark ? " dark" : " light") + " @" +
                    std::to_string(scale).substr(0, 3));
}

void FakeWindow::style_own_caption(Extent inner, double scale) {
    calls.push_back("own caption " + std::to_string(static_cast<int>(inner.width)) + "x" +
                    std::to_string(static_cast<int>(inner.height)) + " @" + std::to_string(scale).substr(0, 3));
}

// Matches by prefix: "framed" counts every size, and "show" also counts "show quietly".
std::size_t FakeWindow::count(std::string_view call) const {
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [call](const std::string& seen) { return seen.starts_with(call); }));
}

void FakeDialogs::show(host::Ui&, host::WindowId id, const host::WindowDescription& description,
                       const host::FrameBody& body) {
    made_ = id;
    shown.push_back(description);
    dialog_->frame(body);
}

DialogScreen FakeDialogs::screen(double zoom, double pixels_per_point) {
    // The work area is copied into the function, so changing the field later affects only screens
    // asked for afterwards.
    return {.zoom = zoom, .pixels_per_point = pixels_per_point,
            .work_area_at = [work = work](std::int64_t, std::int64_t) { return std::optional<ScreenRect>(work); },
            .test_screen = std::nullopt, .offscreen = false};
}

void FakeDialogs::set_scale(float pixels_per_point) {
    dialog_ = std::make_unique<ui::testing::HeadlessWindow>(width_, height_, pixels_per_point);
}

}  // namespace harvel::ui::dialogs::testing
