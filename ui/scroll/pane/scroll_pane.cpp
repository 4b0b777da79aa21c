/*
 * Carries one pane through a frame: the constructor decides the layout and opens the clip, the
 * caller runs the body at the origin, and finish() then applies focus, wheel and bars to the
 * offsets. Because the body has already been drawn by then, a change in the offsets shows in the
 * next frame. finish() is meant only for a pane that scrolls; the destructor cleans up if the body
 * or the bars throw.
 */
#include "ui/scroll/pane/scroll_pane.h"

#include <algorithm>
#include <cmath>

#include "i18n/ui_locale.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/reveal.h"
#include "ui/memory/widget_ui.h"
#include "ui/scroll/bar/scroll_bar.h"
#include "ui/scroll/wheel/wheel_steps.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::scroll {
namespace {

// The widget's rectangle as laid out last: in this pass, else the last.
std::optional<memory::Rect> laid_out_rect(const memory::WindowMemory& memory, memory::UiId id) {
    // Searched from the back, so the rectangle registered last wins when an id occurs twice.
    for (const auto* areas : {&memory.areas, &memory.last_areas}) {
        const auto found = std::find_if(areas->rbegin(), areas->rend(), [id](const memory::Area& a) { return a.id == id; });
        if (found != areas->rend()) return found->rect;
    }
    return std::nullopt;
}

}  // namespace

PaneScope::PaneScope(memory::WidgetUi& ui, memory::UiId id, const memory::Rect& area, float content_width,
                     float content_height)
    : ui_(ui), id_(id), area_(area), content_width_(content_width), content_height_(content_height),
      origin_{std::round(area.x0), std::round(area.y0)} {
    // The direction moves the bars but never decides whether they show, so a left-to-right trial
    // is enough to tell if the pane scrolls.
    layout_ = pane_layout(area, content_width, content_height, ui.painter().pixels_per_point, false);
    if (!scrolls()) {
        // The body runs at the area's exact corner; offsets stay as kept.
        origin_ = {area.x0, area.y0};
        return;
    }
    right_to_left_ = i18n::ui_is_rtl();
    layout_ = pane_layout(area, content_width, content_height, ui.painter().pixels_per_point, right_to_left_);
    offsets_ = ui.store().get<memory::ScrollPair>(memory::child_id(id, "pane")).value_or(memory::ScrollPair{});
    // The stored offsets may come from a larger content or a smaller area, so they are limited
    // before the body is placed.
    offsets_ = clamp_offsets(offsets_, layout_, content_width, content_height);
    origin_ = content_origin(layout_, content_width, offsets_, right_to_left_);
    child_.emplace(ui, layout_.viewport);
}

PaneScope::~PaneScope() {
    // Still set only when something threw between the push and the pop in finish().
    if (mirrored_) widgets::pop_mirror();
    child_.reset();
}

void PaneScope::finish() {
    child_.reset();  // the bars are drawn outside the scrolled part
    follow_focus();
    take_wheel();
    // The bars' rectangles are already placed for the direction; the frame is there so that a
    // horizontal bar runs from its right edge.
    widgets::push_mirror(area_.x0, area_.x1);
    mirrored_ = true;
    draw_bars();
    offsets_ = clamp_offsets(offsets_, layout_, content_width_, content_height_);
    const memory::Point moved = content_origin(layout_, content_width_, offsets_, right_to_left_);
    // Origins are compared, not offsets: they are whole points, so a shift too small to move the
    // body asks for no frame.
    if (moved.x != origin_.x || moved.y != origin_.y) ui_.request_frame_after(0);
    ui_.store().put(memory::child_id(id_, "pane"), offsets_);
    widgets::pop_mirror();
    mirrored_ = false;
}

void PaneScope::follow_focus() {
    const memory::UiId focused = memory::ui_memory::focused_id().value_or(0);
    const memory::UiId seen_id = memory::child_id(id_, "pane-focus");
    const auto seen = ui_.store().get<memory::WidgetId>(seen_id);
    if (seen && seen->value == focused) return;
    // The loss of focus is noted as 0 too, so a widget that gets the focus back later is brought
    // into view again.
    ui_.store().put(seen_id, memory::WidgetId{focused});
    if (focused == 0) return;
    if (const auto rect = laid_out_rect(ui_.memory(), focused)) {
        const memory::Point delta = memory::reveal_delta(*rect, layout_.viewport, right_to_left_);
        // May go past the limits here; finish() clamps once after the bars.
        offsets_.x += delta.x;
        offsets_.y += delta.y;
    }
}

void PaneScope::take_wheel() {
    const auto& pointer = ui_.memory().pointer.position;
    const memory::Rect& view = layout_.viewport;
    // The body has run by now, so a scrollable inside it had the first chance at the wheel. A pane
    // with only a horizontal bar leaves the wheel alone.
    if (!layout_.vertical || !pointer || wheel_taken(ui_)) return;
    if (pointer->x < view.x0 || pointer->x > view.x1 || pointer->y < view.y0 || pointer->y > view.y1) return;
    const float visible = std::max(std::floor(view.height() / pane_step), 1.0f);
    offsets_.y += pane_step * winui::wheel_lines(ui_, pane_step, visible);
}

void PaneScope::draw_bars() {
    if (layout_.vertical) {
        // The bar changes the offset in place, which is why finish() clamps and stores only after
        // this.
        winui::scroll_bar_core(ui_, memory::child_id(id_, "pane-v"), layout_.vertical_bar, true, content_height_,
                               layout_.viewport.height(), pane_step, offsets_.y);
    }
    if (layout_.horizontal) {
        winui::scroll_bar_core(ui_, memory::child_id(id_, "pane-h"), layout_.horizontal_bar, false, content_width_,
                               layout_.viewport.width(), pane_step, offsets_.x);
        if (layout_.vertical) widgets::paint_box(ui_.painter(), layout_.corner, theme::active_palette().scroll_corner);
    }
}

}  // namespace harvel::ui::scroll
