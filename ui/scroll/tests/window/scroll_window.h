#pragma once
// The scroll test window: a 600 × 400 dialog body in a scroll pane, shown
// in a smaller window so both bars and the corner show. The body has a
// headline band, a paragraph, a note with its link, a scrolled text box,
// a Japanese paragraph, a multi-line edit box, two check boxes and a
// button at its bottom. It reports on stdout what a test drives: the
// pane's offsets ("pane X Y"), the text box's ("text N"), the edit box's
// line count ("notes N") and an Enter that got past it ("enter passed"),
// the bottom button taking the focus ("focus bottom"), and once the
// Japanese paragraph's lines ("ja |line|").

#include <optional>
#include <string>
#include <vector>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::scroll::testing {

inline constexpr float design_width = 600;
inline constexpr float design_height = 400;
inline constexpr float window_width = 400;
inline constexpr float window_height = 300;

struct WindowState {
    bool persian = false;
    bool classic = true;  // the bar look: classic or thin
    bool first_check = false;
    bool second_check = true;
    std::optional<std::pair<float, float>> pane_seen;
    std::optional<float> text_seen;
    bool bottom_focused = false;
    bool lines_reported = false;
    std::string notes;
    std::optional<int> notes_seen;
    bool notes_focused = false;
};

void scroll_window(memory::WidgetUi& ui, WindowState& state);

}  // namespace harvel::ui::scroll::testing
