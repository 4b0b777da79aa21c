#pragma once
// The Options window's two rows of six tabs over its framed page: the rows
// laid out from their translated titles each frame (spare room shared out,
// or the widest cut down first, every row ending at 419), one tab drawn with
// its click and its keys (Left, Right, Home, End over all twelve pages in
// tab order), and the whole strip drawn in order: the back row (the second,
// a selected tab of it raised in its place), the front row (the first),
// the page area, a selected tab of the front row over the page border. The
// rows never swap, so a tab stays where the user saw it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/memory/widget_ui.h"
#include "ui/text/caption_widths.h"

namespace harvel::ui::options {

struct TabTitle {
    std::string_view title;  // English
    std::uint64_t page = 0;
};

inline constexpr std::array<TabTitle, 6> first_row{{
    {"General", 0}, {"File types", 1}, {"Save to", 2}, {"Downloads", 3}, {"Connection", 4}, {"Remote", 11}}};
inline constexpr std::array<TabTitle, 6> second_row{{
    {"Proxy / Socks", 5}, {"Sites Logins", 6}, {"Accounts", 7}, {"Sounds", 8}, {"Regional", 9}, {"Archives", 10}}};

inline constexpr float row_left = 8;
inline constexpr float row_right = 419;

// One tab as laid out for this frame, relative to the body's origin.
struct OptionsTab {
    std::string title;  // translated
    std::uint64_t page = 0;
    float left = 0;
    float right = 0;
    float text_x = 0;
    bool operator==(const OptionsTab&) const = default;
};

// One row from its translated titles in the body font.
std::vector<OptionsTab> layout_tab_row(const text::MeasureText& measure, std::span<const TabTitle> row);

// Where the rows and the page area stand (relative to the origin).
inline constexpr float back_top = 9, back_text = 22;
inline constexpr float front_top = 27, front_text = 40;
inline constexpr float selected_top = 25, selected_text = 38;
inline constexpr float page_top = 45;

// The page area's inside (relative to the origin) at the design size.
inline constexpr float page_left = 7, page_right = 421, page_bottom = 468;

// Draws the strip and the page area, `lift` points lower and `widen` wider
// than designed (a page that scrolls in a lower window); the page a click
// or a key of the selected tab chose this frame, if any.
std::optional<std::uint64_t> tab_strip(memory::WidgetUi& ui, memory::Point origin, std::uint64_t page,
                                       float lift = 0, float widen = 0);

}  // namespace harvel::ui::options
