/*
 * Lays out one pass of a dialog window from top to bottom: caption, then the scroll pane that runs
 * the body in what is left. `dialog_pane_layout` drives it, sending the caption's rectangles to
 * the native window and asking `given_height` how much the body must shrink. `body_give` lets the
 * body work out the same figure for itself, so both sides have to start from the same heights.
 */
#include "ui/dialogs/frame/pane_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/caption/caption_bar.h"
#include "ui/dialogs/frame/show_dialog.h"
#include "ui/memory/input/zoom_step.h"
#include "ui/memory/widget_ui.h"
#include "ui/scroll/pane/pane_layout.h"
#include "ui/scroll/pane/scroll_pane.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

using platform::win32::PixelRect;

// Rounds the edges, not the sizes, so two parts sharing an edge still meet: at scale 1.25 an edge
// at 30 is 37.5 and becomes 38 for both.
PixelRect pixel_rect(const widgets::Rect& rect, const widgets::Rect& bar, double p) {
    auto at = [p](float v) { return static_cast<std::int32_t>(std::lround(v * p)); };
    return {at(rect.x0 - bar.x0), at(rect.y0 - bar.y0), at(rect.x1 - bar.x0), at(rect.y1 - bar.y0)};
}

}  // namespace

void register_caption(DialogWindow& window, const caption::CaptionBarResult& drawn, const widgets::Rect& bar,
                      double p) {
    platform::win32::CaptionLayout layout;
    for (const auto& button : drawn.buttons) layout.interactive.push_back(pixel_rect(button, bar, p));
    layout.system_icon = pixel_rect(drawn.icon, bar, p);
    layout.caption_height = static_cast<std::int32_t>(std::lround(drawn_caption_height * p));
    window.set_caption_layout(layout);
}

// A design height of 500 with 120 to give loses 70 in an area of 430. In an area of 300 it loses
// the full 120, and the pane scrolls the other 80. A negative `give` counts as 0, which also keeps
// the clamp's bounds in order.
float given_height(float design_height, float give, float area_height, float pixels_per_point) {
    // A shortfall the pane would not scroll for (a pixel lost to rounding
    // a fractional scale) gives nothing.
    if (!scroll::overflows(design_height - area_height, pixels_per_point)) return 0;
    return std::clamp(design_height - area_height, 0.0F, std::max(give, 0.0F));
}

// Repeats the area height used by `dialog_pane_layout`. The two agree only while
// `inputs.drawn_caption` equals `theme_draws_caption()` and both get the same height and `give`;
// otherwise the body lays itself out for another height than its pane has.
float body_give(memory::WidgetUi& ui, float design_height, float give) {
    const float caption = theme_draws_caption() ? drawn_caption_height : 0;
    return given_height(design_height, give, ui.window().height - caption, ui.window().pixels_per_point);
}

void minimize_viewport(memory::WidgetUi& ui, DialogWindow* window) {
    if (window) {
        window->minimize();
    } else {
        ui.host().frame_context().send_viewport_command(app::viewport::Minimized{true});
    }
}

StepKind dialog_pane_layout(memory::WidgetUi& ui, const DialogPaneInputs& inputs, const PaneBody& body) {
    const float x0 = 0;
    const float y0 = 0;
    widgets::MirrorScope mirror(x0, x0 + inputs.content_width);
    // Only noted here, so the pane and body still run in the pass where Close is clicked; the
    // answer is replaced at the end.
    bool close_clicked = false;
    if (inputs.drawn_caption) {
        std::vector<caption::CaptionButton> buttons{{caption::CaptionKind::close, true}};
        if (inputs.offer_minimize) buttons.push_back({caption::CaptionKind::minimize, true});
        const widgets::Rect bar{x0, y0, x0 + inputs.content_width, y0 + drawn_caption_height};
        const auto drawn = caption::caption_bar(ui, bar, inputs.title, buttons);
        if (inputs.window) register_caption(*inputs.window, drawn, bar, ui.window().pixels_per_point);
        if (drawn.clicked == caption::CaptionKind::close) close_clicked = true;
        if (drawn.clicked == caption::CaptionKind::minimize) minimize_viewport(ui, inputs.window);
    }
    const float top = y0 + (inputs.drawn_caption ? drawn_caption_height : 0);
    const memory::Rect area{x0, top, x0 + ui.window().width, y0 + ui.window().height};
    memory::keep_zoom(ui);
    const float given =
        given_height(inputs.content_size.height, inputs.give, area.y1 - area.y0, ui.window().pixels_per_point);
    // The extra width counts only once height is really given up; a body shown at full height
    // keeps its design width.
    const float width = inputs.content_size.width + (given > 0 ? inputs.give_width : 0);
    const StepKind step = scroll::winui::scroll_pane(ui, inputs.pane_id, area, width,
                                                     inputs.content_size.height - given, body);
    return close_clicked ? StepKind::closed : step;
}

}  // namespace harvel::ui::dialogs
