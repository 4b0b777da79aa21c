// "Files in the queue": how many of the queue's downloads run at once, the
// queue's downloads in its order (icon and name, size, status, time left)
// and the buttons that move them down, up or out of the queue.

#include <array>
#include <string_view>

#include "app/core/row_texts.h"
#include "app/scheduler/queue_files.h"
#include "i18n/tr.h"
#include "model/display_texts.h"
#include "ui/buttons/push/button_row.h"
#include "ui/choice/number/number_box.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/dialog_tables/rows/scheduler_tables.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/iconset/icon_texture.h"
#include "ui/main/chrome/row_icons.h"
#include "ui/memory/widget_ui.h"
#include "ui/scheduler/scheduler_window.h"
#include "ui/sentence/sentence.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::scheduler {
namespace {

namespace sched = app::scheduler;
namespace tables = dialog_tables::scheduler;
using dialogs::design_rect;
using memory::Point;

constexpr std::uint64_t most_files_at_once = 99;
constexpr std::array<std::string_view, 4> column_titles{"File Name", "Size", "Status", "Time left"};

struct MoveButton {
    float left;
    std::string_view theme_icon;
    std::string_view own_icon;
    std::string_view tip;
};
constexpr std::array<MoveButton, 3> move_buttons{{{233, "misc-down", "arrow_down", "Move down"},
                                                  {263, "misc-up", "arrow_up", "Move up"},
                                                  {290, "misc-remove", "cross", "Remove from the queue"}}};
// A disabled button's icon is covered with the window's colour at two
// thirds opacity (alpha 170).
constexpr std::uint8_t greyed_cover = 170;

void files_at_once(memory::WidgetUi& ui, Point origin, sched::QueueForm& form) {
    const std::vector<sentence::SentenceLine> line{
        {false, origin.x + 242, origin.y + 66, origin.x + 242, origin.y + 52, 4, origin.y + 66}};
    const std::vector<sentence::SentenceControl> box{{"files", 39, 23}};
    const auto places =
        sentence::winui::sentence_b(ui, i18n::tr("Download {files} files at the same time"), line, box);
    if (!places.empty()) {
        choice::winui::spin_box(ui, places[0], form.files_text, 1, most_files_at_once, true, "files-at-once");
    }
}

void list_head(memory::WidgetUi& ui, Point origin, float lift) {
    const theme::Palette& palette = theme::active_palette();
    widgets::paint_box(ui.painter(), design_rect(origin, 229, 82, 625, 416 - lift), palette.list_frame);
    widgets::paint_box(ui.painter(), design_rect(origin, 230, 83, 624, 106), palette.header);
    for (std::size_t c = 0; c < column_titles.size(); ++c) {
        const auto [left, right] = tables::queue_file_columns[c];
        text_widgets::winui::elided_label(ui, origin.x + left + 6, origin.y + 100, i18n::tr(column_titles[c]),
                                          palette.text, origin.x + right - 3, text_widgets::WidgetKey("sched-head", c));
        widgets::paint_separator(ui.painter(), origin.x + right, origin.y + 85, origin.x + right, origin.y + 104,
                                 palette.header_sep);
    }
}

std::vector<tables::QueueFileCells> file_cells(const std::vector<std::uint64_t>& rows, const SchedulerInputs& in) {
    std::vector<tables::QueueFileCells> cells;
    for (const std::uint64_t id : rows) {
        const model::Item* item = in.find_download(id);
        if (!item) continue;
        const app::RowLive live = app::row_live(*item);
        cells.push_back({item->file_name, item->size ? model::size_text(*item->size) : std::string(),
                         app::item_status_text(*item, live), app::item_time_left(*item, live)});
    }
    return cells;
}

// The theme's icon 15 × 15 two points inside, else the program's own.
bool move_button(memory::WidgetUi& ui, Point origin, const MoveButton& button, bool enabled) {
    const widgets::Rect rect = design_rect(origin, button.left, 427, button.left + 19, 448);
    const auto response = buttons::winui::icon_button(ui, rect, static_cast<std::uint64_t>(button.left), 0, enabled,
                                                      button.tip);
    const widgets::Rect icon{rect.x0 + 2, rect.y0 + 2, rect.x0 + 17, rect.y0 + 17};
    if (!themeicons::draw(ui, ui.painter(), button.theme_icon, icon, true)) {
        if (const auto picture = chrome::row_icons(button.own_icon)) chrome::paint_icon(ui, ui.painter(), *picture, icon);
    }
    if (!enabled) {
        const theme::Colour window = theme::active_palette().window;
        widgets::paint_box(ui.painter(), icon,
                           theme::premultiplied(theme::red_of(window), theme::green_of(window), theme::blue_of(window),
                                                greyed_cover));
    }
    return response.clicked && enabled;
}

}  // namespace

void files_page(memory::WidgetUi& ui, Point origin, sched::SchedulerState& state, const SchedulerInputs& in,
                float lift) {
    files_at_once(ui, origin, state.forms[state.selected_row]);
    list_head(ui, origin, lift);
    const std::vector<std::uint64_t> rows =
        sched::file_rows(state, [&](std::uint64_t id) { return in.find_download(id) != nullptr; });
    const std::vector<tables::QueueFileCells> cells = file_cells(rows, in);
    table::RowListState view{.selected = state.files.selected,
                             .label = i18n::tr("Files in the queue"),
                             .top = state.files.top,
                             .wheel_rest = state.files.wheel_rest,
                             .reveal = std::exchange(state.files.reveal, false)};
    const table::RowListOutput out =
        tables::queue_files_table(ui, design_rect(origin, 230, 108, 624, 415 - lift), origin.x, cells, view);
    if (out.focused) {
        table::winui::row_list_typed(ui, view, "sched-files", cells.size(),
                                     [&](std::uint64_t row) { return cells[row][0]; });
    }
    state.files = {.selected = view.selected, .top = view.top, .wheel_rest = view.wheel_rest, .reveal = view.reveal};

    // Under the list, up with its bottom.
    const Point low{origin.x, origin.y - lift};
    const sched::FileButtons allowed = sched::file_buttons(state, rows.size());
    if (move_button(ui, low, move_buttons[0], allowed.down)) sched::move_file(state, rows, +1);
    if (move_button(ui, low, move_buttons[1], allowed.up)) sched::move_file(state, rows, -1);
    const bool remove = move_button(ui, low, move_buttons[2], allowed.remove);
    if (remove || dialog_tables::scheduler::queue_file_to_remove(rows.size(), out)) sched::remove_file(state, rows);
}

}  // namespace harvel::ui::scheduler
