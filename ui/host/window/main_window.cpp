/*
 * Builds the main window's description from the settings and the start's switches, without
 * touching a window itself. It begins with the common viewport description, takes the saved place
 * or the scaled design size, and lets the off-screen and session switches change the result last.
 */
#include "ui/host/window/main_window.h"

#include "app/headless/build_info.h"
#include "logging/logger.h"

namespace harvel::ui::host {
namespace {

constexpr Size design_size{930, 470};
constexpr Size smallest_size{600, 300};
// A saved corner must leave this much of the caption on a monitor.
constexpr Position caption_probe{40, 10};

// Sizes are held against the unscaled 600 x 300, and exactly that size passes. Without an
// on_monitor function no saved place is used, since nothing can tell whether the window would be
// reachable.
bool saved_place_usable(const MainWindowInputs& inputs) {
    if (!inputs.saved || inputs.zoom_overridden || inputs.offscreen) return false;
    const auto& [x, y, width, height] = *inputs.saved;
    if (width < smallest_size.width || height < smallest_size.height) return false;
    return inputs.on_monitor && inputs.on_monitor(x + caption_probe.x, y + caption_probe.y);
}

Size scaled(Size size, double scale) { return {size.width * scale, size.height * scale}; }

}  // namespace

std::string main_window_title() { return "Harvel " + std::string(app::program_version); }

WindowDescription main_window_description(const MainWindowInputs& inputs) {
    WindowDescription description = app_viewport();
    if (saved_place_usable(inputs)) {
        const auto& [x, y, width, height] = *inputs.saved;
        // A saved size is taken as it is; the interface scale applies to the design size and to
        // the minimum.
        description.inner_size = Size{static_cast<double>(width), static_cast<double>(height)};
        description.position = Position{static_cast<double>(x), static_cast<double>(y)};
    } else {
        description.inner_size = scaled(design_size, inputs.scale);
    }
    description.title = main_window_title();
    description.min_inner_size = scaled(smallest_size, inputs.scale);
    description.maximized = inputs.saved_maximized && !inputs.offscreen;
    description.icon = app_icon();
    // An off-screen run never comes to the user's attention.
    if (inputs.offscreen) {
        description.active = false;
        description.taskbar = false;
        // This must come after the place is chosen, as it replaces the position left there.
        description.position = inputs.offscreen_position;
    }
    if (inputs.started_with_session) {
        description.visible = false;
        logging::logger("harvel::app")->info("started with the session: hidden");
    }
    return description;
}

}  // namespace harvel::ui::host
