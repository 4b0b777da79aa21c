#pragma once
// The read-only data table of a torrent's pages: a framed box with a
// header band of column titles and lines, 17-point rows whose cells are cut
// before the next column line and copy their whole text, the wheel and one
// vertical scroll bar. The first visible row is
// kept per table under its scroll key in the window memory. Every x is
// mirrored right to left. Window thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/memory/interaction/area.h"
#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::progress {

inline constexpr float table_row_height = 17;

struct TableColumn {
    float x = 0;        // from the table origin's x
    std::string title;  // English
};

struct TableRow {
    std::vector<std::string> cells;
};

struct TableContents {
    std::string_view id;  // "t-peers", "t-trackers", ...
    std::span<const TableColumn> columns;
    std::span<const float> lines;  // the header's column lines, from the origin's x
    std::span<const TableRow> rows;
    std::size_t visible = 6;
};

// The key the first visible row is kept under: "torrent-table" and the id.
memory::UiId table_scroll_key(std::string_view id);

// The table with its frame's top-left corner at (x + 17, y + 273).
void torrent_table(memory::WidgetUi& ui, float x, float y, const TableContents& contents);

// The first visible row after this frame's wheel over `rows_rect`: the
// stored one capped at count − visible (0 with nothing stored).
std::size_t table_first_row(memory::WidgetUi& ui, memory::UiId key, const memory::Rect& rows_rect, std::size_t count,
                            std::size_t visible);

// Only with more rows than visible: the bar over (total count, page
// visible); a move is stored under the key for the next frame.
void table_scroll_bar(memory::WidgetUi& ui, memory::UiId key, const memory::Rect& bar, std::size_t count,
                      std::size_t visible, std::size_t first);

}  // namespace harvel::ui::progress
