#pragma once
// The classic tab control: one row of tabs on a framed page, the selected
// tab raised, wider and open towards the page. A click on another tab
// selects it; the focused (selected) tab also moves with Left, Right, Home
// and End, towards the tab on that side of the screen. The tabs stand at
// the caller's spans; once a name is translated the row is laid out anew
// from the translated names, squeezed when they do not fit. The caller
// keeps the selected index and draws the page inside the frame.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::choice::winui {

using memory::WidgetUi;
using widgets::Point;
using widgets::Rect;

inline constexpr float tab_row_height = 20;  // the page starts so far below the top

struct TabSpan {
    float left = 0;
    float right = 0;
    bool operator==(const TabSpan&) const = default;
};

struct TabSpec {
    std::string name;  // English
    TabSpan selected;  // used while the tab is selected
    TabSpan normal;
};

struct TabPlace {
    TabSpan selected;
    TabSpan normal;
    float label_x = 0;
    std::string label;  // cut to fit when the row was laid out anew
    std::string name;   // the whole translated name
    bool operator==(const TabPlace&) const = default;
};

struct TabChange {
    bool changed = false;
    std::size_t index = 0;  // meaningful only when changed
    bool operator==(const TabChange&) const = default;
};

// Tabs side by side from `start`, each as wide as its English caption with
// a margin on both sides; the selected one reaches 2 further each way.
std::vector<TabSpec> captioned_tabs(WidgetUi& ui, std::span<const std::string_view> names, float start);

// Where each tab stands this frame (origin not added).
std::vector<TabPlace> tab_places(WidgetUi& ui, const Rect& rect, std::span<const TabSpec> specs);

TabChange tabs(WidgetUi& ui, Point origin, const Rect& rect, std::span<const TabSpec> specs, std::size_t selected);

// One tab of the row; a click or a key that selects another tab sets `change`.
void draw_tab(WidgetUi& ui, std::size_t index, std::size_t count, const TabPlace& place, bool selected,
              float origin_x, const Rect& rect, TabChange& change);

}  // namespace harvel::ui::choice::winui
