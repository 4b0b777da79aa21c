// The App's side of the drop target and of drops on the main window: the
// window's first place, the frame's events handled in order (texts to
// `take_dropped`, the main window shown, the menu asked for, the place
// kept) and the menu's point made relative to the main window.

#include "app/core/app.h"
#include "app/frame/window_memory.h"

namespace harvel::app {

ViewportState::Point App::drop_target_start() const {
    if (settings.drop_target_pos) {
        const auto [x, y] = *settings.drop_target_pos;
        return {static_cast<double>(x), static_cast<double>(y)};
    }
    const ViewportState main = ctx->viewport();
    if (main.outer_position && main.inner_size) {
        return {main.outer_position->x + main.inner_size->width - 90, main.outer_position->y + 90};
    }
    return {200, 200};
}

void App::open_drop_target_menu(double x, double y, std::optional<ViewportState::Point> main_inner) {
    const ViewportState::Point corner = main_inner.value_or(ViewportState::Point{});
    drop_menu_ask = DropMenuAsk{.x = x - corner.x, .y = y - corner.y, .seq = ++drop_menu_seq};
    ctx->request_repaint();
}

void App::take_frame_drops(const std::vector<DropTargetEvent>& target, const std::vector<std::string>& main_window,
                           std::optional<ViewportState::Point> main_inner) {
    using Kind = DropTargetEvent::Kind;
    for (const DropTargetEvent& event : target) {
        switch (event.kind) {
            case Kind::Dropped: take_dropped({event.text}); break;
            case Kind::DoubleClicked: show_window(); break;
            case Kind::ContextMenu: open_drop_target_menu(event.x, event.y, main_inner); break;
            case Kind::Moved: {
                const model::ScreenPoint place{frame::saturating_round(event.x), frame::saturating_round(event.y)};
                if (settings.drop_target_pos != place) {
                    settings.drop_target_pos = place;
                    list_changed = true;
                }
                break;
            }
        }
    }
    if (!main_window.empty()) take_dropped(main_window);
}

}  // namespace harvel::app
