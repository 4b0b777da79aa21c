/*
 * Runs one frame of a progress window from input to answer. progress_window_content decides
 * whether to draw at all, paints the ground and calls progress_pane_layout, which draws the
 * caption, runs the body in a scroll pane and gathers the caption click, hide request and body
 * answer into one. That answer goes back up through window_answer, where the close read at the
 * start is applied last.
 */
#include "ui/progress/window/progress_pane.h"

#include <utility>

#include "ui/caption/caption_bar.h"
#include "ui/dialogs/frame/pane_layout.h"
#include "ui/memory/access/lit_item.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/window_queries.h"
#include "ui/memory/input/zoom_step.h"
#include "ui/memory/widget_ui.h"
#include "ui/scroll/pane/scroll_pane.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::progress {

ProgressAnswer progress_pane_layout(memory::WidgetUi& ui, const ProgressPaneInputs& inputs, const ProgressBody& body) {
    const float x0 = 0;
    const float y0 = 0;
    // Opened before the caption and held to the end of the function, so caption and body both
    // mirror about the fitted width, not the window's.
    widgets::MirrorScope mirror(x0, x0 + inputs.content_width);
    const float caption_height = inputs.own_caption ? dialogs::drawn_caption_height : 0.0F;
    std::optional<caption::CaptionKind> clicked;
    if (inputs.own_caption) {
        const widgets::Rect bar{x0, y0, x0 + inputs.content_width, y0 + caption_height};
        const auto drawn = caption::caption_bar(ui, bar, inputs.title, inputs.buttons);
        if (inputs.window) dialogs::register_caption(*inputs.window, drawn, bar, ui.window().pixels_per_point);
        clicked = drawn.clicked;
    }
    const memory::Rect area{x0, y0 + caption_height, x0 + ui.window().width, y0 + ui.window().height};
    memory::keep_zoom(ui);
    app::progress::ProgressAction content = scroll::winui::scroll_pane(
        ui, inputs.pane_id, area, inputs.content_size.width, inputs.content_size.height, body);
    // Taken after the body ran; while there is no native window yet, there is no request to take.
    const bool hide_request = inputs.window && inputs.window->take_hide_request();
    return pane_answer(clicked, hide_request, inputs.minimize_hides, std::move(content));
}

ProgressAnswer progress_window_content(memory::WidgetUi& ui, const ProgressPaneInputs& inputs,
                                       const ProgressBody& body) {
    // Read before anything is drawn: the close decides this frame.
    const bool closing = memory::ui_input::close_requested(ui.input());
    // Returning here means the body does not run and a hide request is left untaken; the answer is
    // Hide all the same.
    if (skips_drawing(closing, memory::ui_input::window_minimized(ui.input()), inputs.minimize_hides)) {
        ProgressAnswer hidden;
        hidden.action.emplace<app::progress::Hide>();
        return hidden;
    }
    widgets::fill_rect(ui.painter(), {0, 0, ui.window().width, ui.window().height}, theme::active_palette().window,
                       0);
    ProgressAnswer answer = progress_pane_layout(ui, inputs, body);
    memory::ui_access::announce_lit_item(ui);
    return window_answer(closing, memory::ui_input::escape_pressed(ui.input()), std::move(answer));
}

}  // namespace harvel::ui::progress
