/*
 * Derives the arc's start angle from the frame's input time, then strokes the full ring and the
 * arc over it. No state is kept between frames, so a late frame makes the arc jump ahead but does
 * not slow it; one turn takes about 1.26 seconds.
 */
#include "ui/media/spinner/busy_spinner.h"

#include <vector>

#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/labels/layout_helpers.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::media {
namespace {

constexpr double spinner_radians_a_second = 5;
constexpr int spinner_arc_steps = 24;  // 25 points over three quarters of the ring
constexpr float spinner_line_width = 2;

}  // namespace

void busy_spinner(memory::WidgetUi& ui, memory::Point centre, float radius) {
    const auto start =
        static_cast<float>(memory::ui_input::input_time(ui) * spinner_radians_a_second);
    // The ring and the arc share this mirrored centre. Only the position is mirrored, not the
    // direction of turning.
    const memory::Point at{widgets::mirrored_point(centre.x), centre.y};
    const theme::Palette& palette = theme::active_palette();
    const std::vector<memory::Point> arc =
        memory::winui::spinner_points(at, radius, start, 0, spinner_arc_steps, spinner_arc_steps);
    widgets::stroke_circle(ui.painter(), at, radius, spinner_line_width, palette.table_line);
    widgets::paint_polyline(ui.painter(), arc, spinner_line_width, palette.accent);
    ui.request_frame_after(0);
}

}  // namespace harvel::ui::media
