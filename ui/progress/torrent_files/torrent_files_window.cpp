/*
 * Draws a window listing a torrent's files and turns what is clicked there into a new choice, a
 * file or folder to open, or a close. torrent_files_body draws one frame and only records the
 * outcome, in the frame it returns and in the view. torrent_files_window hosts it in a dialog and
 * starts the openings afterwards. show_torrent_files runs that on the App's view, passes on a
 * changed choice, then drops the view once the window has closed.
 */
#include "ui/progress/torrent_files/torrent_files_window.h"

#include <vector>

#include "app/core/app.h"
#include "app/launch/named_jobs.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/widget_ui.h"
#include "ui/progress/torrent_files/files_tree.h"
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

std::vector<bool> chosen_files(const app::TorrentFilesView& view) {
    std::vector<bool> chosen;
    chosen.reserve(view.files.size());
    for (const app::TorrentFilesEntry& file : view.files) chosen.push_back(file.selected);
    return chosen;
}

}  // namespace

std::string torrent_files_window_id(std::uint64_t id) { return "torrent-files-" + std::to_string(id); }

TorrentFilesFrame torrent_files_body(memory::WidgetUi& ui, app::TorrentFilesView& view, memory::Point origin) {
    // Spans the window's width, from origin.x to origin.x + 548, and is held until the body
    // returns so that it covers the controls below.
    widgets::MirrorScope mirror(origin.x, origin.x + torrent_files_size.width);
    const auto& palette = theme::active_palette();
    // Taken before the tree and "Select all" can change the view; one comparison at the end then
    // catches both.
    const std::vector<bool> before = chosen_files(view);
    TorrentFilesFrame frame;

    const text_widgets::WidgetKey heading_key{"torrent-files-heading"};
    const memory::Rect heading = text_widgets::winui::elided_label(ui, origin.x + 18, origin.y + 24, view.heading,
                                                                   palette.text, origin.x + 528, heading_key);
    text_widgets::winui::copyable_text(ui, heading, heading_key, view.heading, true);

    const FilesTreeBox box{.origin = origin,
                           .left = 18,
                           .top = torrent_files_tree_top,
                           .right = 530,
                           .bottom = torrent_files_tree_bottom,
                           .key = "torrent-files-tree"};
    if (const auto opened = files_tree_box(ui, view, box)) frame.open_file = app::torrent_file_path(view, *opened);

    bool all = app::all_files_selected(view);
    if (buttons::winui::check_box(ui, all, origin.x + 20, origin.y + 327, "Select all", true).clicked) {
        app::select_all_files(view, all);
    }

    const bool one_file = view.finished && view.files.size() == 1;
    // one_file is tested again beside the click, so index 0 is used only when the list holds
    // exactly one file. With 3 finished files this button is disabled, and a double click in the
    // tree opens one.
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
    if (chosen_files(view) != before) view.change = app::selection_of(view);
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
    // Lives outside the callback so that what the body recorded can be acted on after show_dialog
    // returns. If the body is not run, the defaults open nothing.
    TorrentFilesFrame frame;
    const dialogs::DialogStep<> step =
        dialogs::show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) -> dialogs::DialogStep<> {
            frame = torrent_files_body(ui, view, origin);
            if (frame.result == 2) return dialogs::Closed{};
            return dialogs::Open{};
        });
    if (frame.open_file) app::launch::spawn_open_file(*frame.open_file, false);
    if (frame.show_folder) app::launch::spawn_show_in_folder(*frame.show_folder, false);
    // Judged by the step and not by frame.result, so a close that show_dialog reports itself also
    // gives 2.
    return dialogs::kind_of(step) == dialogs::StepKind::open ? 0 : 2;
}

void show_torrent_files(app::App& app, dialogs::DialogOwner& owner) {
    // Called before the test so that a view it sets is shown in this same call.
    app.take_torrent_files_read();
    if (!app.torrent_files) return;
    const std::uint8_t result = torrent_files_window(owner, *app.torrent_files);
    // The exchange empties the change, so one choice is sent once and not again on the next frame.
    // It comes before the reset below, which destroys the view with its id and change.
    if (auto change = std::exchange(app.torrent_files->change, std::nullopt)) {
        app.choose_torrent_files(app.torrent_files->id, change->files, change->all, change->size);
    }
    if (result == 2) app.torrent_files.reset();
}

}  // namespace harvel::ui::progress
