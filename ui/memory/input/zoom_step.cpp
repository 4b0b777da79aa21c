/*
 * Moves the interface zoom along the host's step table, and turns a window's zoom keys into a new
 * interface size when the step they ask for differs from the current one.
 */
#include "ui/memory/input/zoom_step.h"

#include <algorithm>

#include "app/frame/interface_size.h"
#include "ui/host/window/zoom.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::memory {

std::uint16_t zoom_step(std::uint16_t percent, bool up) {
    const auto& steps = host::interface_steps;
    const std::uint16_t nearest = host::nearest_step(percent);
    const auto at = static_cast<std::size_t>(std::find(steps.begin(), steps.end(), nearest) - steps.begin());
    if (up) return steps[std::min(at + 1, steps.size() - 1)];
    // `at` is unsigned: at 0 the subtraction would wrap far past the table, so the first step
    // stays put.
    return steps[at == 0 ? 0 : at - 1];
}

void keep_zoom(WidgetUi& ui) {
    app::FrameContext& context = ui.host().frame_context();
    const std::uint16_t current = host::step_of_zoom(static_cast<float>(context.interface_zoom()));
    const ui_input::ZoomAnswer answer = ui_input::zoom_shortcuts_in(ui.input(), current);
    if (answer.handled && answer.percent != current) app::frame::set_interface_size(context, answer.percent);
}

}  // namespace harvel::ui::memory
