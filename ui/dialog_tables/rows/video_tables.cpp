// The video dialogs' table rows; see video_tables.h.

#include "ui/dialog_tables/rows/video_tables.h"

#include <cmath>
#include <cstdio>

#include "i18n/bidi.h"
#include "ui/dialog_tables/cell_texts.h"
#include "ui/dialog_tables/rows/row_parts.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::dialog_tables {

namespace videodlg {

// Paints the rows of the video dialogs' two lists, one callback call per row, each setting the
// row's spoken label beside what it draws. The formats list only shows its rows, while the
// playlist also reports a clicked check box through `toggled` and leaves the entries unchanged.
table::RowListOutput formats_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                   const std::vector<model::video::VideoFormatRow>& rows, table::RowListState& state) {
    return table::winui::row_list(ui, "video-choices", rect, rows.size(), 17, state, [&](table::RowContext& row) {
        const model::video::VideoFormatRow& format = rows[row.row];
        const float left = row.rect.x0;
        const float top = row.rect.y0;
        // The row carries an extension and no file name, so the icon comes from type_icon_key.
        rows::file_type_icon(row.painter, rows::type_icon_key(format.ext), left + 4, top);
        const std::string& label = format.label;
        memory::winui::label(row.ui, left + 24, top + 12, label, row.text_colour);
        const FormatSizeTexts size = format_size_texts(format);
        rows::right_text(row.ui, row.rect.x1 - 5, top + 12, size.shown, row.text_colour);
        // The label takes the spoken form of the size, which format_size_texts makes separately
        // from the shown one.
        row.label = label + ", " + size.spoken;
    });
}

}  // namespace videodlg

namespace playlistdlg {

std::string clock_duration(double seconds) {
    // Rounding comes before the split into units, so 59.6 becomes 60 and reads "1:00", never
    // "0:60". Negative values and NaN end up as 0: std::max keeps its first argument when the
    // comparison is false.
    const auto whole = static_cast<std::uint64_t>(std::max(0.0, std::round(seconds)));
    char text[48];
    if (whole >= 3600) {
        // 3661 seconds give 1, then 61 % 60 = 1, then 1: "1:01:01". The leading unit is not
        // padded, the later ones have two digits.
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(whole / 3600),
                      static_cast<unsigned long long>(whole / 60 % 60), static_cast<unsigned long long>(whole % 60));
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(whole / 60),
                      static_cast<unsigned long long>(whole % 60));
    }
    return text;
}

table::RowListOutput videos_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                  const std::vector<model::video::PlaylistEntry>& entries, std::string_view extension,
                                  table::RowListState& state, std::optional<std::uint64_t>& toggled) {
    return table::winui::row_list(ui, "playlist-rows", rect, entries.size(), 17, state, [&](table::RowContext& row) {
        const model::video::PlaylistEntry& entry = entries[row.row];
        const float left = row.rect.x0;
        const float right = row.rect.x1;
        const float top = row.rect.y0;
        // Only a missing duration gives an empty text; a known duration of zero still shows
        // "0:00".
        const std::string duration = entry.duration ? clock_duration(*entry.duration) : std::string();
        row.label = duration.empty() ? entry.title : entry.title + ", " + duration;
        // An unavailable entry gets no box at all, so it cannot be toggled here; its icon and
        // title keep their usual places.
        if (!entry.unavailable) {
            // A copy, since the entries are const: the tick changes only once the caller has acted
            // on `toggled`.
            bool checked = entry.checked;
            if (buttons::winui::row_check(row.ui, row.painter, left + 5, top + 2, checked, entry.title,
                                          rows::row_key("playlist-row", row.row))) {
                // Written only on a click, so a value left from an earlier frame would look like a
                // new one.
                toggled = row.row;
            }
        }
        const theme::Colour colour = entry.unavailable ? theme::active_palette().text_disabled : row.text_colour;
        rows::file_type_icon(row.painter, rows::type_icon_key(extension), left + 23, top);
        const float duration_width = memory::winui::body_text_width(row.ui, duration);
        // The title stops 15 short of the duration: with a right edge of 300 and a width of 30 it
        // is cut at 250, and the duration starts at 265. An empty duration has no width to make
        // room for.
        rows::cell(row.ui, left + 43, top + 12, i18n::isolate_auto(entry.title), colour, right - 20 - duration_width,
                   "playlist-title", row.row);
        if (!duration.empty()) rows::right_text(row.ui, right - 5, top + 12, duration, colour);
    });
}

}  // namespace playlistdlg

}  // namespace harvel::ui::dialog_tables
