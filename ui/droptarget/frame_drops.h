#pragma once
// The frame's drops for the App: the drop-target window while the setting
// is on (made at the App's first place, scaled with the zoom, closed with
// the setting), then what was dropped on the main window, handed to
// `App::take_frame_drops` in that order. Runs in the main window's pass.

#include <functional>
#include <memory>
#include <optional>

#include "ui/droptarget/drop_state.h"
#include "ui/droptarget/drop_target_window.h"

namespace harvel::app {
class App;
}

namespace harvel::ui::droptarget {

struct FrameDrops {
    explicit FrameDrops(std::shared_ptr<platform::drop::DropHandler> handler = nullptr)
        : handler_(handler), main(handler) {}
    std::shared_ptr<platform::drop::DropHandler> handler_;
    DropState main;
    std::optional<DropTargetState> target;
};

void frame_drops(app::App& app, memory::WidgetUi& ui, host::WindowHost& host, FrameDrops& drops,
                 const std::function<void()>& wake);

}  // namespace harvel::ui::droptarget
