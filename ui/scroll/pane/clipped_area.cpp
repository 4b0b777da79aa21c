/*
 * Narrows the draw list's clip, the widgets' hit area and the text canvas's clip together for the
 * life of one object. The constructor saves the outer values and the destructor puts them back, so
 * nested objects must end in reverse order.
 */
#include "ui/scroll/pane/clipped_area.h"

#include <algorithm>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::scroll {
namespace {

memory::Rect intersected(const memory::Rect& a, const memory::Rect& b) {
    memory::Rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    // Rectangles that don't meet give an empty one, not a negative size: 0 … 10 with 20 … 30
    // becomes 20 … 20.
    r.x1 = std::max(r.x1, r.x0);
    r.y1 = std::max(r.y1, r.y0);
    return r;
}

}  // namespace

ClippedArea::ClippedArea(memory::WidgetUi& ui, const memory::Rect& viewport)
    : ui_(ui), clip_(viewport), outer_areas_(ui.memory().area_clip), outer_text_(ui.canvas().clip) {
    if (outer_areas_) clip_ = intersected(clip_, *outer_areas_);
    // Text painted before this part is not cut to it.
    ui_.draw_text_now();
    const float ppp = ui_.painter().pixels_per_point;
    ui_.painter().list->PushClipRect(
        ImVec2(widgets::snap_to_pixel(clip_.x0, ppp), widgets::snap_to_pixel(clip_.y0, ppp)),
        ImVec2(widgets::snap_to_pixel(clip_.x1, ppp), widgets::snap_to_pixel(clip_.y1, ppp)), true);
    ui_.memory().area_clip = clip_;
    ui_.canvas().clip = text::TextRect{clip_.x0, clip_.y0, clip_.x1, clip_.y1};
}

ClippedArea::~ClippedArea() {
    // Text still waiting from inside must be drawn while the narrow clip holds.
    ui_.draw_text_now();
    ui_.painter().list->PopClipRect();
    ui_.memory().area_clip = outer_areas_;
    ui_.canvas().clip = outer_text_;
}

}  // namespace harvel::ui::scroll
