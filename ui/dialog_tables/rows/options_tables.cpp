// The Options dialog's table rows; see options_tables.h.

#include "ui/dialog_tables/rows/options_tables.h"

#include <array>

#include "engine/naming/unicode_text.h"
#include "i18n/tr.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/dialog_tables/rows/row_parts.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/layout_helpers.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/text_widgets/reader_texts.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::dialog_tables::options {

namespace {

// Draws the Options dialog's tables: sounds, browsers and general lists of text cells, the last
// optionally under a painted head. The sound and browser rows bind straight to the caller's
// settings, so their check boxes work on the live values, whereas the cell rows are read only. A
// headed list paints its frame and head, draws its rows through the plain cell table, then handles
// typing and Enter and boils the outcome down to two flags for its page. Head and cells take their
// column edges from the same page-relative numbers, which keeps them aligned.
constexpr std::array<std::string_view, model::sound_events> sound_events{
    "Download complete", "Download failed", "Queue processing started", "Queue processing stopped/finished"};

// Gives the cells' widget keys a prefix per list, so equal row and column numbers in two lists do
// not collide.
std::string table_key(std::string_view id) { return std::string(id) + "/rows"; }

}  // namespace

// A row past the known events gives an empty name instead of reading beyond the array.
std::string sound_event_name(std::size_t row) {
    return row < sound_events.size() ? i18n::tr(sound_events[row]) : std::string();
}

// Keeps what follows the last '/': "sounds/done.wav" shows as "done.wav", a path without a slash
// shows whole, and an empty one stays empty. The result goes through a lossy UTF-8 conversion
// because a path need not be valid text.
std::string sound_file_cell(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return engine::utf8_lossy(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

table::RowListOutput sounds_table(memory::WidgetUi& ui, const memory::Rect& rect, float page_x,
                                  std::array<model::SoundChoice, model::sound_events>& sounds,
                                  table::RowListState& state) {
    return table::winui::row_list(ui, "sounds", rect, sounds.size(), 17, state, [&](table::RowContext& row) {
        // References into the caller's array, not copies: what the check box writes to `enabled`
        // is the setting itself, which is why its result is not collected in a slot.
        auto& [enabled, path] = sounds[row.row];
        const float top = row.rect.y0;
        const theme::Colour grid = theme::active_palette().grid;
        widgets::paint_separator(row.painter, row.rect.x0, top + 16, row.rect.x1, top + 16, grid);
        // The columns are placed from the page's x, not the row's, so the event name stops 4
        // before this line and the file name starts 6 after it.
        widgets::paint_separator(row.painter, page_x + 225, top, page_x + 225, top + 16, grid);
        const std::string name = sound_event_name(row.row);
        buttons::winui::row_check(row.ui, row.painter, page_x + 39, top + 2, enabled, name,
                                  rows::row_key("sound", row.row));
        rows::cell(row.ui, page_x + 57, top + 12, name, row.text_colour, page_x + 221, "sound-event", row.row);
        const std::string file = sound_file_cell(path);
        const memory::Rect shown = text_widgets::winui::elided_label(
            row.ui, page_x + 231, top + 12, file, row.text_colour, row.rect.x1 - 4,
            text_widgets::WidgetKey("sound-file", row.row));
        // The cell shows only the file name, so the full path is offered over the same rectangle;
        // a sound without a file has nothing to copy.
        if (!path.empty()) {
            text_widgets::winui::copyable_text(row.ui, shown, text_widgets::WidgetKey("sound-path", row.row), path,
                                               true);
        }
        row.label = name;
    });
}

table::RowListOutput browsers_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                    std::vector<model::NamedFlag>& browsers, table::RowListState& state) {
    return table::winui::row_list(ui, "browsers", rect, browsers.size(), 17, state, [&](table::RowContext& row) {
        // Bound by reference like the sound rows, so the box acts directly on the browser's flag.
        auto& [name, enabled] = browsers[row.row];
        buttons::winui::row_check(row.ui, row.painter, row.rect.x0 + 5, row.rect.y0 + 2, enabled, name,
                                  rows::row_key("browser", row.row));
        memory::winui::label(row.ui, row.rect.x0 + 23, row.rect.y0 + 12, name, row.text_colour);
        row.label = name;
    });
}

table::RowListOutput cells_table(memory::WidgetUi& ui, const memory::Rect& rect, std::string_view id,
                                 const std::vector<CellRow>& rows, const std::vector<HeadColumn>& columns,
                                 float page_x, bool grid, table::RowListState& state) {
    const std::string key = table_key(id);
    return table::winui::row_list(ui, table::TableKey(id, "rows"), rect, rows.size(), 17, state,
                                  [&](table::RowContext& row) {
        const CellRow& cells = rows[row.row];
        const float top = row.rect.y0;
        const theme::Colour grid_colour = theme::active_palette().grid;
        std::string label;
        // The label is built from all the row's cells, including any beyond the last column, which
        // are not drawn.
        for (const std::string& cell : cells) {
            if (!label.empty()) label += ", ";
            label += cell;
        }
        row.label = label;
        if (grid) widgets::paint_separator(row.painter, row.rect.x0, top + 16, row.rect.x1, top + 16, grid_colour);
        float left = row.rect.x0;
        for (std::size_t j = 0; j < columns.size(); ++j) {
            // Column edges are offsets from the page, not widths. With page_x at 200 and edges 120
            // and 300, the second column spans 320 to 500 and its text may run from 326 to 497.
            const float right = page_x + columns[j].right;
            if (grid) widgets::paint_separator(row.painter, right + 1, top, right + 1, top + 16, grid_colour);
            // A row with fewer cells than columns leaves the rest blank, yet its grid lines are
            // still drawn.
            if (j < cells.size()) {
                text_widgets::winui::elided_label(row.ui, left + 6, top + 12, cells[j], row.text_colour, right - 3,
                                                  text_widgets::WidgetKey(key, row.row, j));
            }
            left = right;
        }
    });
}

HeadedList headed_list(memory::WidgetUi& ui, const memory::Rect& rect, std::string_view id,
                       const std::vector<CellRow>& rows, const std::vector<HeadColumn>& columns, float page_x,
                       bool grid, table::RowListState& state) {
    const theme::Palette& palette = theme::active_palette();
    // Like the table's, `rect` is where the list is seen; the head's
    // positions are worked out left to right and mirrored as drawn.
    const memory::Rect ltr = memory::winui::mirror_rects({rect}).front();
    // Converts a left-to-right rectangle back to where it is seen. Boxes and the inner table's
    // rectangle need this, while labels and separators below are given left-to-right positions as
    // they are.
    const auto seen = [](const memory::Rect& r) { return memory::winui::mirror_rects({r}).front(); };
    widgets::paint_box(ui.painter(), rect, palette.list_frame);
    widgets::paint_box(ui.painter(), seen({ltr.x0 + 1, ltr.y0 + 1, ltr.x1 - 1, ltr.y0 + 25}), palette.header);
    float left = ltr.x0;
    for (std::size_t j = 0; j < columns.size(); ++j) {
        const float right = page_x + columns[j].right;
        const std::string title = i18n::tr(columns[j].title);
        // Each title stops 3 before its column's edge and is cut there, as the cells are.
        text_widgets::winui::elided_label(ui, left + (j == 0 ? 8.0f : 7.0f), ltr.y0 + 17, title, palette.text,
                                          right - 3, text_widgets::WidgetKey("head", j));
        widgets::paint_separator(ui.painter(), right, ltr.y0 + 2, right, ltr.y0 + 24, palette.header_sep);
        left = right;
    }
    // The rows begin below the head: for a list starting at y 100 the head fills 101 to 125 and
    // the rows start at 126, inside the frame on the other sides.
    const table::RowListOutput out = cells_table(ui, seen({ltr.x0 + 1, ltr.y0 + 26, ltr.x1 - 1, ltr.y1 - 1}), id,
                                                 rows, columns, page_x, grid, state);
    // Typing searches by the first cell, and only while this list has the focus, so several lists
    // on a page do not react to the same keys. A row without cells searches as empty text.
    if (out.focused) {
        table::winui::row_list_typed(ui, state, table::TableKey(id, "rows"), rows.size(),
                                     [&](std::uint64_t row) { return rows[row].empty() ? std::string() : rows[row][0]; });
    }
    // Enter is taken out of the input so that code reading it later in the frame does not act on
    // it as well. The list's own activation is not lost, because `out` already recorded the key.
    if (out.enter_pressed) {
        const std::array<host::Key, 1> enter{host::Key::Enter};
        memory::ui_input::take_keys_in(ui.input(), enter);
    }
    const HeadedListFlags flags = headed_list_flags(rows.size(), out);
    return HeadedList{.activated = flags.activated, .remove = flags.remove};
}

}  // namespace harvel::ui::dialog_tables::options
