#pragma once
// The measures of one menu level, shared by its panel, its window, the
// hit test and the screen reader's copy: rows from 3 points below the top,
// 22 points each, separators 9; rows span the level less 6 points each
// side. Also the label a row shows (its shortcut hint cut off when the
// shortcut has a column of its own) and the shortcut's translation.

#include <optional>
#include <string>
#include <string_view>

#include "ui/main/menus/menu_rows.h"
#include "ui/text/caption_widths.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

inline constexpr float menu_pad_top = 3;
inline constexpr float menu_row_height = 22;
inline constexpr float menu_separator_height = 9;
inline constexpr float menu_row_inset = 6;
inline constexpr float menu_label_x = 38;
inline constexpr float menu_label_y = 14;
inline constexpr float menu_shortcut_end = 23;  // from the level's right edge
inline constexpr float menu_shortcut_gap = 28;

struct MenuSize {
    float width = 0;
    float height = 0;
    bool operator==(const MenuSize&) const = default;
};

// "Find (Ctrl-F)" → "Find": a trailing hint in parentheses of at most 12
// bytes, without blanks, holding '-' or '+' or beginning with 'F'; any
// other text comes back with its trailing blanks trimmed.
std::string strip_shortcut_hint(std::string_view label);

// A key or shortcut name in the interface language (context "key").
std::string key_text(std::string_view key);

// The row's caption translated ("menu"), marks kept, the hint cut when the
// row has a shortcut; and the same without marks.
std::string row_caption(const LevelRow& row);
std::string row_display(const LevelRow& row);

// Width: the widest caption (+ 28 + its shortcut's width where it has one)
// + 38 + 48 with a submenu row, else + 30; height 6 + 22 a row + 9 a
// separator. Widths are measured and rounded up.
MenuSize menu_size(const MenuLevel& level, const text::MeasureText& measure);
MenuSize menu_size(memory::WidgetUi& ui, const MenuLevel& level);

// The top of row `index`, from the level's top.
float row_offset(const MenuLevel& level, std::size_t index);
// The row rectangle of a non-separator row.
widgets::Rect row_rect(const MenuLevel& level, std::size_t index, float left, float top, float width);

// The row under a point: never a separator; both ends of a row included,
// so a border between two rows belongs to the upper one.
std::optional<std::size_t> item_at(const MenuLevel& level, float left, float top, float width, float px, float py);

}  // namespace harvel::ui::chrome
