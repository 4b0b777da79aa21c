#pragma once
// The frame around every dialog body and pane layout. A body is designed
// for a fixed size; while the area holds it the body runs at the area's
// corner, else in a viewport with 17-point bars (pane_layout.h), scrolled
// by the bars, the wheel (vertically, unless a scrollable inside took it)
// and the keyboard focus: a newly focused widget outside the viewport is
// brought in with 4 points to spare, and only when the focus changes, so
// the user may scroll away from it. The body runs exactly once a frame;
// its result is handed back. Offsets and the focus seen last are kept
// under the pane's id ("pane", "pane-focus"); the bars are "pane-v" and
// "pane-h".

#include <type_traits>
#include <utility>

#include "ui/memory/interaction/area.h"
#include "ui/memory/state/ui_id.h"
#include "ui/scroll/pane/clipped_area.h"
#include "ui/scroll/pane/pane_layout.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::scroll {

// One frame of one pane, as one scope: the scrolled part is released and
// the bars' mirror frame popped on every way out, also when the body
// throws.
class PaneScope {
public:
    PaneScope(memory::WidgetUi& ui, memory::UiId id, const memory::Rect& area, float content_width,
              float content_height);
    PaneScope(const PaneScope&) = delete;
    PaneScope& operator=(const PaneScope&) = delete;
    ~PaneScope();

    bool scrolls() const { return layout_.vertical || layout_.horizontal; }
    memory::Point origin() const { return origin_; }
    const PaneLayout& layout() const { return layout_; }
    // After the body: focus, wheel, bars, the offsets kept.
    void finish();

private:
    void follow_focus();
    void take_wheel();
    void draw_bars();

    memory::WidgetUi& ui_;
    memory::UiId id_;
    memory::Rect area_;
    float content_width_;
    float content_height_;
    bool right_to_left_ = false;
    PaneLayout layout_;
    memory::ScrollPair offsets_;
    memory::Point origin_;
    std::optional<ClippedArea> child_;
    bool mirrored_ = false;
};

namespace winui {

// `body(ui, origin)` places its widgets at design coordinates + origin. A
// body that mirrors pushes its own frame over origin.x … origin.x + width.
template <class Body>
decltype(auto) scroll_pane(memory::WidgetUi& ui, memory::UiId id, const memory::Rect& area, float content_width,
                           float content_height, Body&& body) {
    PaneScope pane(ui, id, area, content_width, content_height);
    using Result = std::invoke_result_t<Body&, memory::WidgetUi&, memory::Point>;
    if constexpr (std::is_void_v<Result>) {
        body(ui, pane.origin());
        if (pane.scrolls()) pane.finish();
    } else {
        Result result = body(ui, pane.origin());
        if (pane.scrolls()) pane.finish();
        return result;
    }
}

}  // namespace winui

}  // namespace harvel::ui::scroll
