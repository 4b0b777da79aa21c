/*
 * Lays out and draws a long text in a box and scrolls it by lines. Each pass wraps the text, reads
 * the stored offset, adds wheel and key input, clamps the sum, draws the lines inside a clip, runs
 * the bar and stores the offset last. Geometry is worked out left to right and mirrored just
 * before it is used for input, clipping or drawing. The counting and the drawing wrap separately,
 * so both must use the same bounds.
 */
#include "ui/scroll/text/scrolled_text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "i18n/bidi.h"
#include "ui/edit/menu/copy_menu.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/breaking/wrap_lines.h"
#include "ui/scroll/bar/bar_geometry.h"
#include "ui/scroll/bar/scroll_bar.h"
#include "ui/scroll/pane/clipped_area.h"
#include "ui/scroll/wheel/wheel_steps.h"
#include "ui/text/text_paint.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::scroll::winui {
namespace {

using memory::Rect;

constexpr float text_inset = 6;   // points between the box's edge and its text
constexpr float bar_room = 21;    // the bar's 17 points, its inset and a 3-point gap
constexpr float first_line = 16;  // points from the box's top to the first line's text position
constexpr float inner_inset = 2;  // the field's frame

// Mirrors the left edge and adds the width back, so the rect keeps its size and x0 stays the
// smaller side.
Rect seen(const Rect& rect) {
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.width());
    return {x0, rect.y0, x0 + rect.width(), rect.y1};
}

// Must wrap at the same width as wrapped_lines, floor of 1 point included, or the scroll range
// would not match the lines drawn.
std::size_t line_count(memory::WidgetUi& ui, std::string_view text, float x, float right) {
    if (text.empty()) return 0;
    return paragraphs::winui::wrap_lines(ui, text, std::max(right - x, 1.0f)).size();
}

}  // namespace

std::size_t wrapped_lines(memory::WidgetUi& ui, float x, float y, std::string_view text, theme::Colour colour,
                          float right, float line_height, LineDirection direction) {
    if (text.empty()) return 0;
    const std::vector<std::string> lines = paragraphs::winui::wrap_lines(ui, text, std::max(right - x, 1.0f));
    const std::optional<float> sum = widgets::mirror_span();
    // In a mirrored frame the right bound becomes the left edge: with a span sum of 600 and right
    // at 394, the lines start at 206.
    const float start = std::round(sum ? *sum - right : x);
    // Without a text engine nothing is drawn, but the line count is still returned.
    if (ui.engine()) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string shown =
                direction == LineDirection::left_to_right ? i18n::isolate_ltr(lines[i]) : lines[i];
            const text::TextLayout layout =
                text::layout_job(*ui.engine(), text::text_job(shown, memory::winui::body_font(), colour));
            const text::TextRect drawn =
                text::paint_text(ui.canvas(), start, y + static_cast<float>(i) * line_height, layout, colour);
            // The note takes the line as wrapped, not the isolated form that was painted.
            ui.painter().note("text", {drawn.x0, drawn.y0, drawn.x1, drawn.y1}, colour, lines[i]);
        }
    }
    return lines.size();
}

void scrolled_text(memory::WidgetUi& ui, memory::UiId id, const Rect& rect, std::string_view text,
                   theme::Colour colour, float line_height, bool keyboard_scrolling, LineDirection direction) {
    // Whole lines that fit: a height of 100 at 15 points a line gives 94 / 15, so 6. The floor of
    // 1 keeps the page and the range usable in a tiny box.
    const float visible = std::max(std::floor((rect.height() - 6) / line_height), 1.0f);
    const float left = rect.x0 + text_inset;
    float right = rect.x1 - text_inset;
    std::size_t count = line_count(ui, text, left, right);
    // Decided from the wide wrap and not asked again after the narrower one, so the two widths
    // cannot disagree about the bar within a pass.
    const bool bar_needed = static_cast<float>(count) > visible;
    if (bar_needed) {
        right = rect.x1 - bar_room;
        count = line_count(ui, text, left, right);
    }
    const float lines = static_cast<float>(count);

    const std::optional<memory::Number> stored = ui.store().get<memory::Number>(id);
    float offset = stored.value_or(memory::Number{0}).value;
    const memory::Response area = memory::interact(ui, memory::child_id(id, "area"), seen(rect), memory::Sense::click);
    // Asked under the pointer only, because wheel_lines also marks the wheel as taken for the
    // whole window.
    if (area.hovered) offset += wheel_lines(ui, line_height, visible);
    edit::copy_menu(ui, area, text);
    if (keyboard_scrolling) {
        // A page is one line short of the view, so a line of context stays: 6 visible lines page
        // by 5.
        const float page = std::max(visible - 1, 1.0f);
        offset = static_cast<float>(memory::ui_input::scroll_keys(ui.input(), page, lines, offset));
    }
    // Clamped after both inputs, and also without any: a shorter text or a wider box can leave the
    // stored offset past the end.
    offset = clamp_offset(offset, lines, visible);
    if (stored && stored->value != offset) ui.request_frame_after(0);

    {
        // The clip stays inside the field's frame, so lines scrolled partly out do not paint over
        // it.
        const ClippedArea inner(ui, seen(shrink(rect, inner_inset)));
        // The offset moves the first line up: at offset 3 and 15 points a line it sits at y0 + 16
        // - 45, above the box and clipped away.
        wrapped_lines(ui, left, rect.y0 + first_line - offset * line_height, text, colour, right, line_height,
                      direction);
    }
    if (bar_needed) {
        const Rect bar = seen(Rect{rect.x1 - 18, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1});
        // The text is already drawn by now, so a change made by the bar needs another frame to
        // show.
        if (scroll_bar_core(ui, memory::child_id(id, "bar"), bar, true, lines, visible, 1, offset)) {
            ui.request_frame_after(0);
        }
    }
    ui.store().put(id, memory::Number{offset});
}

}  // namespace harvel::ui::scroll::winui
