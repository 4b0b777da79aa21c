#pragma once
// The categories pane's rows and its answer, and the sums it lays itself
// out with: the content's width, which scroll bars it needs (decided twice,
// as one bar can bring the other), how many rows show, the kept offsets
// clamped, and the width the pane asks of the main window. Pure: a label
// measure comes in, so the layout is checked without a window.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ui/row_icon/row_icon.h"
#include "ui/text/caption_widths.h"

namespace harvel::ui::chrome {

inline constexpr float tree_row_height = 16;  // points
inline constexpr float tree_bar_width = 17;    // a scroll bar's thickness
inline constexpr float tree_column_step = 15;  // points a horizontal bar step moves

enum class TreeExpander : std::uint8_t { collapsed = 0, expanded = 1, none = 2 };

// One row as the main window builds it each frame, children straight
// after their parent.
struct TreeRow {
    bool has_count = false;
    std::uint64_t count = 0;
    row_icon::RowIcon icon;
    std::string label;  // English; translated when drawn
    std::uint8_t level = 0;  // 0 top level, 1 a child
    std::optional<std::string> emblem;  // "tick", or a built-in picture's name
    bool selected = false;
    TreeExpander expander = TreeExpander::none;
};

enum class TreeEventKind : std::int8_t { nothing = -1, select = 0, toggle = 1, close = 2, context_menu = 3 };

struct TreeEvent {
    TreeEventKind kind = TreeEventKind::nothing;
    std::size_t row = 0;
    float x = 0, y = 0;  // where the context menu opens
};

// Where a row's label starts from the tree's scrolled left edge.
float tree_label_offset(std::uint8_t level);
// Rounded up: the widest row's label offset, translated label + 5 and,
// when it shows one, its "(12)" count + 5.
float tree_content_width(std::span<const TreeRow> rows, const text::MeasureText& measure);

struct TreeBars {
    bool vertical = false;
    bool horizontal = false;
    float rows_shown = 1;     // whole rows above the horizontal bar, at least 1
    float visible_width = 0;  // the content's width beside the vertical bar
};
TreeBars tree_bars(float content_width, std::size_t rows, float view_width, float view_height);

struct TreeOffsets {
    float rows = 0;    // the first row shown
    float points = 0;  // horizontally
};
// Within 0 … max(rows − shown, 0) and 0 … max(content − visible, 0), whole.
TreeOffsets clamp_tree_offsets(TreeOffsets offsets, std::size_t rows, float content_width, const TreeBars& bars);

}  // namespace harvel::ui::chrome
