#include "ui/progress/torrent_files/torrent_files_window.h"

#include <vector>

#include "app/core/app.h"
#include "app/launch/named_jobs.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/labels/layout_helpers.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/memory/widget_ui.h"
#include "ui/progress/torrent_pages/page_rows.h"
#include "ui/progress/torrent_table/torrent_table.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/text_widgets/reader_texts.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::progress {
namespace {

namespace ui_input = memory::ui_input;
using buttons::winui::text_button;
using dialogs::design_rect;
using widgets::ButtonKind;

constexpr std::string_view table_id = "torrent-files";

// The files as a torrent's Files page lists them, whose rows and boxes it shares.
torrent::TorrentView files_page_view(const app::TorrentFilesView& view) {
    torrent::TorrentView shown;
    shown.files.reserve(view.files.size());
    for (const app::TorrentFilesEntry& file : view.files) {
        shown.files.push_back({file.path, file.size, file.done, file.selected, file.index});
    }
    return shown;
}

// The file a double click inside the rows hits: the scroll offset plus the
// whole rows between the first row's top and the pointer.
std::optional<std::size_t> double_clicked_file(memory::WidgetUi& ui, const app::TorrentFilesView& view,
                                               memory::Point origin) {
    const auto at = ui_input::double_click_position(ui);
    if (!at) return std::nullopt;
    const memory::Rect rows = memory::winui::mirror_rects(
        {{origin.x + 42, origin.y + torrent_files_rows_top, origin.x + 511, origin.y + 315}}).front();
    if (!memory::contains(rows, *at)) return std::nullopt;
    const auto kept = ui.store().get<memory::Index>(table_scroll_key(table_id));
    const std::size_t first = kept ? kept->value : 0;
    const auto row = static_cast<std::size_t>((at->y - rows.y0) / table_row_height);
    const std::size_t index = first + row;
    if (index >= view.files.size()) return std::nullopt;
    return index;
}

}  // namespace

std::string torrent_files_window_id(std::uint64_t id) { return "torrent-files-" + std::to_string(id); }

TorrentFilesFrame torrent_files_body(memory::WidgetUi& ui, app::TorrentFilesView& view, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + torrent_files_size.width);
    const auto& palette = theme::active_palette();
    const std::vector<bool> before = file_checks(files_page_view(view));
    TorrentFilesFrame frame;

    const text_widgets::WidgetKey heading_key{"torrent-files-heading"};
    const memory::Rect heading = text_widgets::winui::elided_label(ui, origin.x + 18, origin.y + 24, view.heading,
                                                                   palette.text, origin.x + 528, heading_key);
    text_widgets::winui::copyable_text(ui, heading, heading_key, view.heading, true);

    const std::vector<TableRow> rows = file_rows(files_page_view(view));
    const TableClick click = torrent_files_table(ui, origin.x, origin.y + torrent_files_rows_top - 299, table_id, rows,
                                                 before, torrent_files_visible);
    if (click.clicked) app::toggle_file(view, click.row);

    bool all = app::all_files_selected(view);
    if (buttons::winui::check_box(ui, all, origin.x + 20, origin.y + 327, "Select all", true).clicked) {
        app::select_all_files(view, all);
    }

    if (view.finished) {
        if (const auto hit = double_clicked_file(ui, view, origin)) frame.open_file = app::torrent_file_path(view, *hit);
    }
    const bool one_file = view.finished && view.files.size() == 1;
    if (text_button(ui, design_rect(origin, 18, 407, 93, 429), "Open",
                    one_file ? ButtonKind::normal : ButtonKind::disabled, false)
            .clicked &&
        one_file) {
        frame.open_file = app::torrent_file_path(view, 0);
    }
    if (text_button(ui, design_rect(origin, 380, 407, 455, 429), "Open folder", ButtonKind::normal, false).clicked) {
        frame.show_folder = view.folder;
    }
    const bool close = text_button(ui, design_rect(origin, 458, 407, 530, 429), "Close", ButtonKind::normal, false).clicked;
    if (close || ui_input::escape_pressed(ui.input())) {
        frame.result = 2;
        return frame;
    }
    if (file_checks(files_page_view(view)) != before) view.change = app::selection_of(view);
    return frame;
}

std::uint8_t torrent_files_window(dialogs::DialogOwner& owner, app::TorrentFilesView& view) {
    const std::string id = torrent_files_window_id(view.id);
    const dialogs::DialogRequest request{.id = id,
                                         .title = "Torrent files",
                                         .base_size = torrent_files_size,
                                         .minimize_button = false,
                                         .on_top = std::nullopt,
                                         .take_focus = true,
                                         .fill = theme::active_palette().window,
                                         .guide = app::help::torrent_files_topic};
    TorrentFilesFrame frame;
    const dialogs::DialogStep<> step =
        dialogs::show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) -> dialogs::DialogStep<> {
            frame = torrent_files_body(ui, view, origin);
            if (frame.result == 2) return dialogs::Closed{};
            return dialogs::Open{};
        });
    if (frame.open_file) app::launch::spawn_open_file(*frame.open_file, false);
    if (frame.show_folder) app::launch::spawn_show_in_folder(*frame.show_folder, false);
    return dialogs::kind_of(step) == dialogs::StepKind::open ? 0 : 2;
}

void show_torrent_files(app::App& app, dialogs::DialogOwner& owner) {
    app.take_torrent_files_read();
    if (!app.torrent_files) return;
    const std::uint8_t result = torrent_files_window(owner, *app.torrent_files);
    if (auto change = std::exchange(app.torrent_files->change, std::nullopt)) {
        app.choose_torrent_files(app.torrent_files->id, change->files, change->all, change->size);
    }
    if (result == 2) app.torrent_files.reset();
}

}  // namespace harvel::ui::progress
