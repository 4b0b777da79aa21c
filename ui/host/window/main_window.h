#pragma once
// The main window's description at start: its saved place when that is
// usable, else 930 x 470 times the interface scale placed by the window
// manager; the minimum 600 x 300 times the scale; the title with the
// version; maximized as saved; the off-screen run's adjustments.

#include <functional>
#include <optional>

#include "model/settings/settings.h"
#include "ui/host/window/window_description.h"

namespace harvel::ui::host {

struct MainWindowInputs {
    std::optional<model::WindowPlace> saved;  // the setting `window`
    bool saved_maximized = false;             // the setting `window_maximized`
    double scale = 1;                         // the interface scale
    bool zoom_overridden = false;             // QRV_ZOOM in force
    bool offscreen = false;                   // QRV_OFFSCREEN
    Position offscreen_position{};
    bool started_with_session = false;
    // Whether a point (desktop units) lies on a monitor.
    std::function<bool(double x, double y)> on_monitor;
};

// "Harvel 0.5.3".
std::string main_window_title();

WindowDescription main_window_description(const MainWindowInputs& inputs);

}  // namespace harvel::ui::host
