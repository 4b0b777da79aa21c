/*
 * Draws the details below a progress window's main part, choosing by the row between a torrent's
 * tabbed pages and an ordinary download's map and table. Everything is placed from the `origin`
 * passed down. Widths are measured again on each call, so columns and tabs follow the translated
 * texts. What lasts between frames is the chosen tab, kept in the progress window, and the table's
 * scroll position, found by its key.
 */
#include "ui/progress/details/details_area.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "i18n/tr.h"
#include "ui/choice/tabs/tabs.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/progress/details/connection_rows.h"
#include "ui/progress/details/map_paint.h"
#include "ui/progress/torrent_pages/torrent_pages.h"
#include "ui/progress/torrent_table/torrent_table.h"
#include "ui/scroll/pane/clipped_area.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::progress {

namespace {

constexpr std::size_t shown_rows = 6;

void segment_map(memory::WidgetUi& ui, const model::Item& row, std::span<const ShownSegment> segments,
                 memory::Point origin) {
    const auto& palette = theme::active_palette();
    memory::winui::label(ui, origin.x + 137, origin.y + 270,
                         i18n::tr("Start positions and download progress by connections"), palette.text);
    map_box(ui, origin, 277);
    // The marker is painted after its own done run, and later segments go over earlier ones where
    // they share columns.
    for (const SegmentPaint& paint : segment_columns(segments, row.size)) {
        if (paint.done_from) paint_columns(ui, origin, 277, *paint.done_from, paint.done_to, palette.segments_done);
        paint_columns(ui, origin, 277, paint.marker, paint.marker, palette.segments_start);
    }
}

void connections_table(memory::WidgetUi& ui, const engine::DownloadSnapshot* snapshot, memory::Point origin) {
    const auto& palette = theme::active_palette();
    // Without a snapshot the table still draws its header, over no rows.
    const std::vector<ConnectionRow> rows =
        snapshot ? connection_rows(snapshot->connections) : std::vector<ConnectionRow>{};
    float widest = 0;
    for (const ConnectionRow& r : rows) widest = std::max(widest, memory::winui::body_text_width(ui, r.number));
    const float n_width = memory::winui::body_text_width(ui, i18n::tr("N."));
    // `w` is how much the number column grows beyond its base width, and the columns after it
    // shift by the same amount. A widest number of 20 asks for 7 and a heading of 30 asks for 5,
    // so `w` is 7. Narrow texts give 0, and growth stops at 60.
    const float w = std::clamp(std::ceil(std::max(widest - 13, n_width - 25)), 0.0F, 60.0F);

    widgets::fill_rect(ui.painter(), dialogs::design_rect(origin, 19, 303, 510, 326), palette.header, 0);
    for (const float x : {48 + w, 148 + w, 498.0F}) {
        widgets::fill_rect(ui.painter(), dialogs::design_rect(origin, x, 303, x + 1, 326), palette.header_sep, 0);
    }
    struct Head {
        float x;
        float end;
        std::string_view english;
    };
    // A heading wider than 21 starts further left to gain room. One of 30 starts at 21 and ends at
    // 51, which is 46 plus the 5 it asked of `w`.
    const Head heads[] = {{n_width > 21 ? 21.0F : 25.0F, 46 + w, "N."},
                          {55 + w, 146 + w, "Downloaded"},
                          {155 + w, 496, "Info"}};
    for (const Head& head : heads) {
        // The truncated start serves as the label's key; the three starts lie at least 30 apart,
        // so the keys differ.
        text_widgets::winui::elided_label(ui, origin.x + head.x, origin.y + 318, i18n::tr(head.english), palette.text,
                                          origin.x + head.end, {"connections-head", static_cast<std::uint64_t>(head.x)});
    }

    const memory::Rect list = dialogs::design_rect(origin, 19, 327, 511, 427);
    const memory::UiId key = memory::root_id("conn-scroll");
    // The first row is settled before drawing, and the scroll bar below gets the same key, counts
    // and first row, so bar and rows agree within the frame.
    const std::size_t first = table_first_row(ui, key, list, rows.size(), shown_rows);
    {
        const scroll::ClippedArea clip(ui, list);
        // Goes one row beyond the six, as far as rows exist; the clip cuts what falls outside the
        // list. Its scope closes before the scroll bar, which lies to the right of the list.
        for (std::size_t k = 0; k <= shown_rows && first + k < rows.size(); ++k) {
            const ConnectionRow& r = rows[first + k];
            const float y = origin.y + 339 + 17 * static_cast<float>(k);
            memory::winui::right_label(ui, origin.x + 33 + w, y, r.number, palette.text, origin.x + 21);
            memory::winui::label(ui, origin.x + 56 + w, y, r.downloaded, palette.text);
            // Keyed by connection id and not by line, so the label's identity follows its
            // connection when the table scrolls.
            text_widgets::winui::elided_label(ui, origin.x + 155 + w, y, r.info, palette.text, origin.x + 507,
                                              {"conn", r.id});
        }
    }
    table_scroll_bar(ui, key, dialogs::design_rect(origin, 511, 303, 528, 427), rows.size(), shown_rows, first);
}

// The position in this list is cast to `TorrentPage`, so the order must match that enum.
constexpr std::array<std::string_view, 5> torrent_page_names{"Files", "Peers", "Trackers", "Pieces", "General"};

void torrent_details(memory::WidgetUi& ui, app::progress::ProgressWindow& window, const model::Item& row,
                     const torrent::TorrentView* view, memory::Point origin) {
    std::vector<choice::winui::TabSpec> specs;
    float x = 20;
    for (const std::string_view name : torrent_page_names) {
        // Each tab is its text plus 16 wide with a gap of 2: a text of 30 gives 20 to 66, and the
        // next starts at 68. The selected shape reaches 2 further on both sides.
        const float right = x + std::ceil(memory::winui::body_text_width(ui, i18n::tr(name))) + 16;
        specs.push_back({.name = std::string(name), .selected = {x - 2, right + 2}, .normal = {x, right}});
        x = right + 2;
    }
    // A stored index past the end falls back to the last page. A click changes the stored tab, but
    // this frame still draws `chosen`, so the new page shows from the next frame.
    const std::size_t chosen = std::min<std::size_t>(window.torrent_tab, torrent_page_names.size() - 1);
    const widgets::Rect frame{origin.x + 14, origin.y + 260, origin.x + 535, origin.y + 440};
    const auto change = choice::winui::tabs(ui, {origin.x, origin.y + 254}, frame, specs, chosen);
    if (change.changed && change.index < torrent_page_names.size()) window.torrent_tab = static_cast<std::uint8_t>(change.index);
    torrent_page(ui, window, row, view, static_cast<TorrentPage>(chosen), origin);
}

}  // namespace

void details_area(memory::WidgetUi& ui, app::progress::ProgressWindow& window, const model::Item& row,
                  const engine::DownloadSnapshot* snapshot, std::span<const ShownSegment> segments,
                  const torrent::TorrentView* view, memory::Point origin) {
    if (row.torrent) {
        torrent_details(ui, window, row, view, origin);
        return;
    }
    segment_map(ui, row, segments, origin);
    connections_table(ui, snapshot, origin);
}

}  // namespace harvel::ui::progress
