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
#include "ui/progress/torrent_table/torrent_table.h"
#include "ui/scroll/pane/clipped_area.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::progress {

namespace {

constexpr float map_x = 18;  // the map's first inner column
constexpr std::size_t shown_rows = 6;

// Columns [from, to] of the map's 13 lines, one shade of the ramp each.
void paint_columns(memory::WidgetUi& ui, memory::Point origin, float top, int from, int to, const theme::Ramp& ramp) {
    for (std::size_t line = 0; line < theme::ramp_lines; ++line) {
        const float y = top + 1 + static_cast<float>(line);
        widgets::fill_rect(ui.painter(),
                           dialogs::design_rect(origin, map_x + static_cast<float>(from), y,
                                                map_x + static_cast<float>(to) + 1, y + 1),
                           ramp[line], 0);
    }
}

// The framed box of the segment map or the pieces bar, its background
// painted: (17, top)-(529, top + 14).
void map_box(memory::WidgetUi& ui, memory::Point origin, float top) {
    const auto& palette = theme::active_palette();
    widgets::paint_box(ui.painter(), dialogs::design_rect(origin, 17, top, 530, top + 15), palette.segments_border);
    for (const float x : {17.0F, 529.0F}) {
        for (const float y : {top, top + 14}) {
            widgets::fill_rect(ui.painter(), dialogs::design_rect(origin, x, y, x + 1, y + 1), palette.segments_corner,
                               0);
        }
    }
    paint_columns(ui, origin, top, 0, map_columns - 1, palette.segments_missing);
}

void segment_map(memory::WidgetUi& ui, const model::Item& row, std::span<const ShownSegment> segments,
                 memory::Point origin) {
    const auto& palette = theme::active_palette();
    memory::winui::label(ui, origin.x + 137, origin.y + 270,
                         i18n::tr("Start positions and download progress by connections"), palette.text);
    map_box(ui, origin, 277);
    for (const SegmentPaint& paint : segment_columns(segments, row.size)) {
        if (paint.done_from) paint_columns(ui, origin, 277, *paint.done_from, paint.done_to, palette.segments_done);
        paint_columns(ui, origin, 277, paint.marker, paint.marker, palette.segments_start);
    }
}

void connections_table(memory::WidgetUi& ui, const engine::DownloadSnapshot* snapshot, memory::Point origin) {
    const auto& palette = theme::active_palette();
    const std::vector<ConnectionRow> rows =
        snapshot ? connection_rows(snapshot->connections) : std::vector<ConnectionRow>{};
    float widest = 0;
    for (const ConnectionRow& r : rows) widest = std::max(widest, memory::winui::body_text_width(ui, r.number));
    const float n_width = memory::winui::body_text_width(ui, i18n::tr("N."));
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
    const Head heads[] = {{n_width > 21 ? 21.0F : 25.0F, 46 + w, "N."},
                          {55 + w, 146 + w, "Downloaded"},
                          {155 + w, 496, "Info"}};
    for (const Head& head : heads) {
        text_widgets::winui::elided_label(ui, origin.x + head.x, origin.y + 318, i18n::tr(head.english), palette.text,
                                          origin.x + head.end, {"connections-head", static_cast<std::uint64_t>(head.x)});
    }

    const memory::Rect list = dialogs::design_rect(origin, 19, 327, 511, 427);
    const memory::UiId key = memory::root_id("conn-scroll");
    const std::size_t first = table_first_row(ui, key, list, rows.size(), shown_rows);
    {
        const scroll::ClippedArea clip(ui, list);
        for (std::size_t k = 0; k <= shown_rows && first + k < rows.size(); ++k) {
            const ConnectionRow& r = rows[first + k];
            const float y = origin.y + 339 + 17 * static_cast<float>(k);
            memory::winui::right_label(ui, origin.x + 33 + w, y, r.number, palette.text, origin.x + 21);
            memory::winui::label(ui, origin.x + 56 + w, y, r.downloaded, palette.text);
            text_widgets::winui::elided_label(ui, origin.x + 155 + w, y, r.info, palette.text, origin.x + 507,
                                              {"conn", r.id});
        }
    }
    table_scroll_bar(ui, key, dialogs::design_rect(origin, 511, 303, 528, 427), rows.size(), shown_rows, first);
}

constexpr std::array<std::string_view, 5> torrent_pages{"Files", "Peers", "Trackers", "Pieces", "General"};

void torrent_details(memory::WidgetUi& ui, app::progress::ProgressWindow& window, memory::Point origin) {
    const auto& palette = theme::active_palette();
    std::vector<choice::winui::TabSpec> specs;
    float x = 20;
    for (const std::string_view name : torrent_pages) {
        const float right = x + std::ceil(memory::winui::body_text_width(ui, i18n::tr(name))) + 16;
        specs.push_back({.name = std::string(name), .selected = {x - 2, right + 2}, .normal = {x, right}});
        x = right + 2;
    }
    const std::size_t chosen = std::min<std::size_t>(window.torrent_tab, torrent_pages.size() - 1);
    const widgets::Rect frame{origin.x + 14, origin.y + 260, origin.x + 535, origin.y + 440};
    const auto change = choice::winui::tabs(ui, {origin.x, origin.y + 254}, frame, specs, chosen);
    if (change.changed && change.index < torrent_pages.size()) window.torrent_tab = static_cast<std::uint8_t>(change.index);

    // No torrent view yet on any page: the empty table and its sentence.
    map_box(ui, origin, 283);
    const std::array<TableColumn, 1> columns{{{.x = 25, .title = ""}}};
    torrent_table(ui, origin.x, origin.y + 34,
                  {.id = "t-none", .columns = columns, .lines = {}, .rows = {}, .check_boxes = false, .checks = {},
                   .visible = shown_rows});
    memory::winui::label(ui, origin.x + 25, origin.y + 346, i18n::tr("Shown while the torrent is downloading."),
                         palette.text);
}

}  // namespace

void details_area(memory::WidgetUi& ui, app::progress::ProgressWindow& window, const model::Item& row,
                  const engine::DownloadSnapshot* snapshot, std::span<const ShownSegment> segments,
                  memory::Point origin) {
    if (row.torrent) {
        torrent_details(ui, window, origin);
        return;
    }
    segment_map(ui, row, segments, origin);
    connections_table(ui, snapshot, origin);
}

}  // namespace harvel::ui::progress
