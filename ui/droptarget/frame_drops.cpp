/*
 * Runs once per pass and keeps its state in `drops` between calls: `target` lives just while the
 * setting is on, whereas `main` is polled on every call, so turning the setting off ends the
 * floating window but not drops on the main one.
 */
#include "ui/droptarget/frame_drops.h"

#include "app/core/app.h"
#include "ui/host/window_host.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::droptarget {

void frame_drops(app::App& app, memory::WidgetUi& ui, host::WindowHost& host, FrameDrops& drops,
                 const std::function<void()>& wake) {
    std::vector<app::DropTargetEvent> events;
    if (app.settings.drop_target) {
        if (!drops.target) {
            const app::ViewportState::Point at = app.drop_target_start();
            drops.target.emplace(widgets::Point{static_cast<float>(at.x), static_cast<float>(at.y)}, drops.handler_);
        } else if (app.drop_target_ratio) {
            // Skipped on the call that makes the target, whose place comes straight from
            // `drop_target_start`.
            drop_target_rescale(*drops.target, *app.drop_target_ratio);
        }
        events = drop_target_window(*drops.target, ui, host, wake);
    } else {
        drops.target.reset();
    }
    host::NativeWindow* main = host.window(host::main_window_id);
    const std::vector<std::string> on_main = drops.main.take_dropped(main ? main->glfw() : nullptr, wake);
    std::optional<app::ViewportState::Point> inner;
    if (ui.window().placed) inner = app::ViewportState::Point{ui.window().screen_x, ui.window().screen_y};
    // A pass without events or texts leaves the App uncalled.
    if (!events.empty() || !on_main.empty()) app.take_frame_drops(events, on_main, inner);
}

}  // namespace harvel::ui::droptarget
