#include "ui/memory/labels/spinner.h"

#include <cmath>
#include <vector>

#include "ui/memory/labels/layout_helpers.h"
#include "ui/memory/widget_ui.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory::winui {

namespace {
constexpr int spinner_steps = 24;
constexpr double spinner_turns_a_second = 0.8;
constexpr double spinner_frame_seconds = 1.0 / 30;
}  // namespace

void draw_spinner(WidgetUi& ui, Point centre, float radius, theme::Colour colour) {
    const double turn = std::fmod(ui.now() * spinner_turns_a_second, 1.0);
    const float start = static_cast<float>(turn * 2 * spinner_pi);
    const float x = widgets::mirrored_span_start(centre.x, 0);
    const std::vector<Point> points = spinner_points({x, centre.y}, radius, start, 0, spinner_steps, spinner_steps);
    widgets::paint_polyline(ui.painter(), points, radius >= 10 ? 2.5F : 2.0F, colour);
    ui.request_frame_after(spinner_frame_seconds);
}

}  // namespace harvel::ui::memory::winui
