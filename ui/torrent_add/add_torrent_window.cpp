/*
 * Draws the dialog that looks up a torrent, lets the user pick files, name and folder, and hands
 * the choice to the app. show_add_torrent runs per frame: it takes finished answers, draws
 * add_torrent_body, and after a confirmation goes through the folder check and then the
 * existing-files check, which may each last several frames. The body draws its rows from top to
 * bottom, and that order matters, since later rows read what earlier ones changed in the dialog.
 * TreeMemory in the widget store holds the table and rename state and is replaced for each look-up
 * or listing.
 */
#include "ui/torrent_add/add_torrent_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/answers/free_space_cache.h"
#include "app/core/app.h"
#include "app/dialogs/add_torrent_outcomes.h"
#include "app/helpers/locale_texts.h"
#include "app/torrents/kept_torrents.h"
#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/categories/absolute_folder.h"
#include "platform/desktop/file_icon_key.h"
#include "torrent/intake/torrent_targets.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/dialog_tables/rows/torrent_tree.h"
#include "ui/dialog_tables/tree/file_tree_build.h"
#include "ui/dialogs/file_info/target_folder_check.h"
#include "ui/dialogs/helpers/body_texts.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/edit/field/field_state.h"
#include "ui/edit/rename/rename_row.h"
#include "ui/fileicons/draw_file_icon.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/spinner.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::torrent_add {
namespace {

namespace fs = std::filesystem;
namespace ui_input = memory::ui_input;
using buttons::winui::text_button;
using dialogs::design_rect;
using widgets::ButtonKind;

// Each name ties a picker's request to its answer: pick and pick_answer must be given the same
// one, and the two pickers need different ones so that a folder can't arrive as a torrent file.
constexpr std::string_view file_pick = "torrent-file";
constexpr std::string_view folder_pick = "torrent-folder";
// Design positions counted from the dialog's origin; the tree's real bottom is the designed one
// less the height given up in a low window.
constexpr float right_edge = 589;
constexpr float tree_top = 58;
constexpr float designed_tree_bottom = 320;

// What the window keeps between frames beside the App's state: the tree's
// table memory and the rename row, both made afresh for each torrent.
struct TreeMemory {
    // The dialog's look-up count when this memory was made; a different count means that the table
    // and rename state belong to an earlier torrent.
    std::uint64_t lookup = 0;
    // Tells the arrival of a listing within one look-up, which the count alone wouldn't show.
    bool has_torrent = false;
    table::RowListState table;
    edit::winui::RenameRow rename;
};

ButtonKind kind_of(bool enabled, bool default_look = false) {
    if (!enabled) return ButtonKind::disabled;
    return default_look ? ButtonKind::default_button : ButtonKind::normal;
}

// Measures the translated caption without its access-key mark and adds 24 for the sides. With
// limits 90 and 160, a text of 70.2 gives 95, one of 40 is raised to 90 and one of 150 is held at
// 160.
float caption_width(memory::WidgetUi& ui, std::string_view english, float minimum, float maximum) {
    const std::string shown = buttons::winui::split_button_caption(i18n::tr(english)).text;
    return std::clamp(std::ceil(memory::winui::body_text_width(ui, shown) + 24), minimum, maximum);
}

// The left edge shared by the torrent, folder and rename boxes, so that they line up in every
// language. A widest label of 80.5 gives 98, and one of 50 gives the least value, 70.
float label_column(memory::WidgetUi& ui) {
    float widest = 0;
    for (const std::string_view label : {"To&rrent", "&Save to", "R&ename"}) {
        widest = std::max(widest, memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr(label)).text));
    }
    return std::max(70.0F, std::ceil(widest + 17));
}

std::string files_text(std::size_t count) { return i18n::tr_n(count, "{n} file", "{n} files"); }

void centred(memory::WidgetUi& ui, float centre, float y, const std::string& text, theme::Colour colour) {
    const float width = memory::winui::body_text_width(ui, text);
    memory::winui::label(ui, centre - width / 2, y, text, colour);
}

// The first file that is not padding, for a torrent of one.
std::optional<std::size_t> only_file(const torrent::TorrentInfo& info) {
    if (torrent::real_file_count(info) != 1) return std::nullopt;
    // The index counts padding entries too, so a real file behind one padding entry gives 1. The
    // count test above must come first, as a search that found nothing would give an index past
    // the end.
    const auto file = std::ranges::find(info.files, false, &torrent::TorrentFile::padding);
    return static_cast<std::size_t>(file - info.files.begin());
}

void set_up_rename(edit::winui::RenameRow& row, const torrent::TorrentInfo& info) {
    const auto single = only_file(info);
    std::vector<std::string> files;
    if (single) files.push_back(info.files[*single].path.string());
    edit::winui::rename_begin(row, info.name, files);
    // Set after rename_begin, which was given a list of just this file: its place there is 0, but
    // in the torrent's own list it can be later when padding comes first.
    if (single) row.entry_index = *single;
}

// Builds the nodes again from the listing and the present selection, and carries over which
// folders stand open. Needs a listing, as it reads dialog.info without a test.
void rebuild_tree(app::AddTorrentDialog& dialog) {
    std::vector<bool> expanded;
    for (const model::FileNode& node : dialog.nodes) expanded.push_back(node.expanded);
    dialog.nodes = dialog_tables::torrentdlg::build_file_tree(*dialog.info, dialog.selected);
    // The open flags are matched by position, which means something only while the tree has as
    // many nodes as before; otherwise the new tree keeps the flags it was built with.
    if (expanded.size() == dialog.nodes.size()) {
        for (std::size_t i = 0; i < expanded.size(); ++i) dialog.nodes[i].expanded = expanded[i];
    }
    dialog.tree_due = false;
}

// The whole pasted text, selected; the caret comes back to the entry only
// when no listing came, as Enter there would look the torrent up again.
void select_pasted_entry(memory::WidgetUi& ui, app::AddTorrentDialog& dialog, memory::UiId entry) {
    edit::select_all_text(ui.store(), entry, dialog.entry);
    if (!dialog.info) memory::ui_memory::request_focus(ui, entry);
    dialog.entry_pasted = false;
}

void entry_row(memory::WidgetUi& ui, app::AddTorrentDialog& dialog, memory::Point origin, float column,
               const AddTorrentFrame& frame, bool& enter_taken) {
    const theme::Palette& palette = theme::active_palette();
    // Read once for the whole row: when a picked file starts a look-up further down, this frame
    // still draws the idle buttons and the next one shows Stop.
    const bool busy = app::looking_up(dialog);
    const auto entry = edit::winui::edit_box_padded(ui, design_rect(origin, column, 9, 480, 30), dialog.entry, !busy, false);
    edit::winui::field_label(ui, entry.id, origin.x + 11, origin.y + 23, "To&rrent", palette.text, !busy);
    // Focus is asked for once per dialog; asking in each frame would pull it back from every other
    // control.
    if (!dialog.focus_given) {
        memory::ui_memory::request_focus(ui, entry.id);
        dialog.focus_given = true;
    }
    // Held back while a look-up runs, because whether the entry gets the focus depends on whether
    // a listing came.
    if (dialog.entry_pasted && !busy) select_pasted_entry(ui, dialog, entry.id);
    const bool browse = text_button(ui, design_rect(origin, 486, 9, 508, 30), "...", kind_of(!busy), false).clicked;
    if (browse && !busy) {
        pickers::RecipeFill fill;
        fill.title = i18n::tr("Open torrent file");
        if (auto request = pickers::request_for(file_pick, fill)) pickers::winui::pick(ui, file_pick, *request);
    }
    // The answer is polled in every frame, apart from the click that opened the picker. A chosen
    // file replaces the entry's text and starts the look-up without a press of the button.
    if (auto chosen = pickers::winui::pick_answer(ui, file_pick)) {
        dialog.entry = chosen->string();
        app::start_lookup(dialog, frame.now, frame.spawn);
    }
    if (busy) {
        if (text_button(ui, design_rect(origin, 514, 9, 589, 30), "S&top", ButtonKind::default_button, false).clicked) {
            app::stop_lookup(dialog);
        }
        return;
    }
    const bool can = app::can_look_up(dialog);
    // This is the default button only until a listing is there; after that Download Now carries
    // the default look.
    const bool look = text_button(ui, design_rect(origin, 514, 9, 589, 30), "Look &up",
                                  kind_of(can, !dialog.info), false)
                          .clicked;
    // An Enter that ends the editing takes the focus away in the same frame, so a box that has
    // just lost it counts as well.
    const bool entered = (entry.focused || entry.lost_focus) && ui_input::plain_enter_pressed(ui.input());
    // Set even when no look-up can start, so that an Enter typed in this box doesn't reach the end
    // of add_torrent_body and confirm the download.
    if (entered) enter_taken = true;
    if ((look || entered) && can) app::start_lookup(dialog, frame.now, frame.spawn);
}

void status_line(memory::WidgetUi& ui, const app::AddTorrentDialog& dialog, memory::Point origin, float column,
                 const TreeMemory& kept, const AddTorrentFrame& frame) {
    const theme::Palette& palette = theme::active_palette();
    // One line serves three uses, in this order: a running look-up, an error, and the name of the
    // torrent found. Each of the first two returns so that nothing is drawn over it.
    if (app::looking_up(dialog)) {
        memory::winui::draw_spinner(ui, {origin.x + 18, origin.y + 46}, 6, palette.text);
        const auto seconds = app::lookup_seconds(dialog, frame.now).value_or(0);
        const std::string stage =
            dialog.is_magnet
                ? i18n::format_named(i18n::tr("Getting the file list from peers...  {n} s"),
                                     {{"n", i18n::format_integer(seconds)}})
                : i18n::tr("Reading the torrent...");
        memory::winui::label(ui, origin.x + 31, origin.y + 50, stage, palette.text);
        return;
    }
    std::optional<std::string> error = dialog.error;
    // A look-up's own error goes first; the rename row is asked only when there is a listing for
    // it to name.
    if (!error && dialog.info) error = edit::winui::rename_error_text(kept.rename);
    if (error) {
        text_widgets::winui::elided_label(ui, origin.x + 11, origin.y + 50, app::as_sentence(*error), palette.error,
                                          origin.x + right_edge, text_widgets::WidgetKey{"torrent-error"});
        return;
    }
    if (!dialog.info) return;
    const torrent::TorrentInfo& info = *dialog.info;
    const std::size_t files = torrent::real_file_count(info);
    // Padding is left out of the sum, as it is of the file count: files of 700 and 300 bytes with
    // 24 of padding show 1000.
    std::uint64_t size = 0;
    for (const torrent::TorrentFile& file : info.files) {
        if (!file.padding) size += file.size;
    }
    const auto single = only_file(info);
    const platform::FileIconKey icon = single ? platform::file_icon_key(info.files[*single].path.string())
                                              : platform::FileIconKey{.kind = platform::FileIconKey::Kind::folder,
                                                                      .extension = std::nullopt};
    fileicons::draw_file_icon(ui.painter(), icon, origin.x + 11, origin.y + 38, 16);
    // The name is isolated so that one written from right to left can't reorder the brackets,
    // count and size that follow it.
    const std::string line = i18n::isolate_auto(info.name) + "  (" + files_text(files) + ", " +
                             dialogs::size_label(size) + ")";
    text_widgets::winui::elided_label(ui, origin.x + 31, origin.y + 50, line, palette.text, origin.x + right_edge,
                                      text_widgets::WidgetKey{"torrent-name"});
    (void)column;
}

void tree_box(memory::WidgetUi& ui, app::AddTorrentDialog& dialog, memory::Point origin, TreeMemory& kept,
              const AddTorrentFrame& frame, float lift) {
    const theme::Palette& palette = theme::active_palette();
    const float tree_bottom = designed_tree_bottom - lift;
    const widgets::Rect rows =
        dialog_tables::torrentdlg::file_tree_frame(ui, origin, 11, tree_top, right_edge, tree_bottom, false);

    const float centre_x = origin.x + (11 + right_edge) / 2;
    // The middle of the area below the table's header, so the messages sit centred where the rows
    // would be and follow the bottom when it moves up.
    const float centre_y = origin.y + (tree_top + dialog_tables::torrentdlg::tree_header_height + tree_bottom) / 2;
    if (app::looking_up(dialog)) {
        // Peer progress exists only for a magnet whose look-up has a progress record; a torrent
        // file, or a magnet without the record, gets the plain message.
        if (dialog.is_magnet && dialog.progress) {
            const torrent::MetadataLookupProgress progress = torrent::lookup_progress(*dialog.progress);
            memory::winui::draw_spinner(ui, {centre_x, centre_y - 34}, 12, palette.text);
            centred(ui, centre_x, centre_y + 2, app::lookup_stage(progress), palette.text);
            centred(ui, centre_x, centre_y + 22, app::lookup_sources(progress), palette.text_muted);
            const std::string advice = app::lookup_advice(progress, app::lookup_seconds(dialog, frame.now));
            if (!advice.empty()) {
                paragraphs::winui::paragraph(ui, origin.x + 11 + 24, centre_y + 52, advice, palette.text_muted,
                                             origin.x + right_edge - 24, 16);
            }
        } else {
            memory::winui::draw_spinner(ui, {centre_x, centre_y - 14}, 12, palette.text);
            centred(ui, centre_x, centre_y + 22, i18n::tr("Reading the file list..."), palette.text_muted);
        }
        return;
    }
    if (!dialog.info) {
        centred(ui, centre_x, centre_y + 4, i18n::tr("Paste a magnet link or choose a .torrent file, then Look up."),
                palette.text_muted);
        return;
    }
    // The flag can be raised by the rename row, which is drawn after the tree, so a new name
    // appears in the tree in the next frame.
    if (dialog.tree_due) rebuild_tree(dialog);
    kept.table.label = i18n::tr("Files");
    // The table and its reaction must get the same list, since row numbers refer to it. It is made
    // before the reaction, so a folder opened now shows its rows in the next frame.
    const std::vector<std::size_t> listed = model::listed_nodes(dialog.nodes);
    dialog_tables::torrentdlg::TreeSlots slots;
    const auto out = dialog_tables::torrentdlg::file_tree_table(ui, rows, dialog.nodes, listed, kept.table, slots);
    // Arrow keys count only while the table has the focus; otherwise moving the caret in a text
    // box would also open and close folders.
    const dialog_tables::ArrowKeys keys{
        .right = out.focused && ui_input::key_pressed(ui.input(), ui_input::Key::ArrowRight),
        .left = out.focused && ui_input::key_pressed(ui.input(), ui_input::Key::ArrowLeft)};
    dialog_tables::torrentdlg::tree_reaction(dialog.nodes, listed, kept.table, out, keys, slots);
    // Comes after the reaction, so that a tick made in this frame is in dialog.selected before
    // selection_row asks for the chosen files and size.
    dialog_tables::torrentdlg::read_wanted(dialog.nodes, dialog.selected);
}

// `free_bytes`: the room on the folder's disk, shown beside the chosen size when known.
void selection_row(memory::WidgetUi& ui, app::AddTorrentDialog& dialog, memory::Point origin,
                   std::optional<std::uint64_t> free_bytes) {
    const bool has = dialog.info.has_value();
    // Both widths are measured because the second button and the text follow from them: a first
    // button of 90 puts the second at 11 + 90 + 6 = 107.
    const float all_width = caption_width(ui, "Select &all", 90, 160);
    const float none_width = caption_width(ui, "Select &none", 90, 160);
    if (text_button(ui, design_rect(origin, 11, 328, 11 + all_width, 349), "Select &all", kind_of(has), false).clicked &&
        has) {
        app::select_all(dialog);
    }
    const float none_left = 11 + all_width + 6;
    if (text_button(ui, design_rect(origin, none_left, 328, none_left + none_width, 349), "Select &none", kind_of(has),
                    false)
            .clicked &&
        has) {
        app::select_none(dialog);
    }
    if (!has) return;
    // Asked after the two buttons were handled, so the text follows a click in the same frame.
    const std::string files = files_text(app::chosen_files(dialog));
    const std::string size = dialogs::size_label(app::chosen_size(dialog));
    const std::string text =
        free_bytes
            ? i18n::format_named(i18n::tr("Selected: {files}, {size} ({free} free on the disk)"),
                                 {{"files", files}, {"size", size}, {"free", dialogs::size_label(*free_bytes)}})
            : i18n::format_named(i18n::tr("Selected: {files}, {size}"), {{"files", files}, {"size", size}});
    memory::winui::right_label(ui, origin.x + right_edge, origin.y + 343, text, theme::active_palette().text,
                               origin.x + none_left + none_width + 6);
}

void folder_row(memory::WidgetUi& ui, app::AddTorrentDialog& dialog, memory::Point origin, float column) {
    const auto folder = edit::winui::edit_box_padded(ui, design_rect(origin, column, 361, 561, 382), dialog.folder, true, false);
    edit::winui::field_label(ui, folder.id, origin.x + 11, origin.y + 375, "&Save to", theme::active_palette().text);
    // Only typing sets the flag here; a folder from the picker goes through choose_folder below.
    if (folder.changed) dialog.folder_chosen = true;
    if (text_button(ui, design_rect(origin, 567, 361, 589, 382), "...", ButtonKind::normal, false).clicked) {
        pickers::RecipeFill fill;
        // White space around the typed folder is trimmed here as it is for the destination line,
        // the free space and the final check, so all of them mean the same folder.
        fill.folder = std::string(engine::trim_white_space(dialog.folder));
        if (auto request = pickers::request_for(folder_pick, fill)) pickers::winui::pick(ui, folder_pick, *request);
    }
    if (auto chosen = pickers::winui::pick_answer(ui, folder_pick)) app::choose_folder(dialog, chosen->string());
}

void destination_line(memory::WidgetUi& ui, const app::AddTorrentDialog& dialog, memory::Point origin, float column) {
    if (!dialog.info) return;
    const fs::path folder = model::absolute_folder(std::string(engine::trim_white_space(dialog.folder)));
    const fs::path goes = app::torrent_destination(*dialog.info, folder, std::nullopt);
    // The path is isolated as left to right, so its separators keep their order inside a
    // right-to-left sentence.
    const std::string line =
        i18n::format_named(i18n::tr("Files go to: {folder}"), {{"folder", i18n::isolate_ltr(goes.string())}});
    text_widgets::winui::elided_label(ui, origin.x + column, origin.y + 430, line, theme::active_palette().text_muted,
                                      origin.x + right_edge, text_widgets::WidgetKey{"torrent-goes"});
}

}  // namespace

// Draws one frame of the dialog and tells what the user decided: 0 for nothing yet, 1 for a
// download now or later, with dialog.start_now telling which, and 2 for cancel or Escape.
std::uint8_t add_torrent_body(memory::WidgetUi& ui, app::AddTorrentDialog& dialog, memory::Point origin,
                              const AddTorrentFrame& frame) {
    // Covers everything drawn until the return, so it has to be made before the first row.
    widgets::MirrorScope mirror(origin.x, origin.x + add_torrent_size.width);
    TreeMemory& kept = ui.store().get_or_create<TreeMemory>(memory::root_id("add-torrent-tree"));
    // Compared before any row is drawn, so that the rename row and table never work on state kept
    // from another torrent.
    if (kept.lookup != dialog.lookups || kept.has_torrent != dialog.info.has_value()) {
        kept = TreeMemory{.lookup = dialog.lookups, .has_torrent = dialog.info.has_value(), .table = {}, .rename = {}};
        if (dialog.info) set_up_rename(kept.rename, *dialog.info);
    }
    const float column = label_column(ui);
    bool enter_taken = false;
    entry_row(ui, dialog, origin, column, frame, enter_taken);
    // A look-up started this frame leaves a new memory for the next one.
    if (kept.lookup != dialog.lookups) return 0;
    status_line(ui, dialog, origin, column, kept, frame);
    // In a window lower than the design the tree gives up the height and
    // everything under it moves up with its bottom.
    const float lift = dialogs::body_give(ui, add_torrent_size.height, add_torrent_give);
    tree_box(ui, dialog, origin, kept, frame, lift);
    // Only this copy of the origin moves. With a lift of 40 the tree ends at 280 and the Select
    // buttons start at 288, the same gap of 8 as in the full design.
    origin.y -= lift;
    selection_row(ui, dialog, origin, frame.free_bytes);
    folder_row(ui, dialog, origin, column);

    const bool busy = app::looking_up(dialog);
    torrent::TorrentInfo* info = dialog.info ? &*dialog.info : nullptr;
    // Gets the listing itself and not a copy, and is null without one. It stands before
    // destination_line, so that line is worked out after the rename row had its turn.
    if (edit::winui::rename_box(kept.rename, ui, origin.x, origin.y, column, 389, info != nullptr, busy, info)) {
        dialog.tree_due = true;
    }
    destination_line(ui, dialog, origin, column);
    buttons::winui::check_box(ui, dialog.in_order, origin.x + 14, origin.y + 460, "Download in &order", info != nullptr);

    const bool refused = info && edit::winui::rename_error(kept.rename).has_value();
    const bool can = app::can_download(dialog, refused);
    const float cancel_width = caption_width(ui, "&Cancel", 91, 160);
    const float later_width = caption_width(ui, "&Later", 91, 160);
    const float now_width = caption_width(ui, "&Download Now", 105, 160);
    // The buttons are laid out from the right edge inwards. At their least widths Cancel starts at
    // 589 - 91 = 498, Later at 498 - 6 - 91 = 401 and Download Now at 401 - 6 - 105 = 290.
    const float cancel_left = right_edge - cancel_width;
    const float later_left = cancel_left - 6 - later_width;
    const float now_left = later_left - 6 - now_width;
    const bool now = text_button(ui, design_rect(origin, now_left, 456, now_left + now_width, 477), "&Download Now",
                                 kind_of(can, true), false)
                         .clicked;
    const bool later =
        text_button(ui, design_rect(origin, later_left, 456, later_left + later_width, 477), "&Later", kind_of(can), false)
            .clicked;
    const bool cancel =
        text_button(ui, design_rect(origin, cancel_left, 456, right_edge, 477), "&Cancel", ButtonKind::normal, false)
            .clicked;
    // Tested before the download conditions, so the dialog can be left while a look-up runs or a
    // name is refused.
    if (cancel || ui_input::escape_pressed(ui.input())) return 2;
    const bool enter = !enter_taken && ui_input::plain_enter_pressed(ui.input());
    if (!can || !(now || later || enter)) return 0;
    // Enter counts as Download Now; only a click on Later leaves the torrent unstarted.
    dialog.start_now = !later;
    return 1;
}

// The room on the disk of the typed folder (its nearest existing parent),
// measured off the window thread by the window's own cache, which wakes
// the window when a value comes.
std::optional<std::uint64_t> folder_free_space(memory::WidgetUi& ui, app::App& app, std::string_view typed) {
    const std::string_view folder = engine::trim_white_space(typed);
    // With no folder typed nothing is measured, and selection_row leaves out the free space.
    if (folder.empty()) return std::nullopt;
    const memory::UiId id = memory::root_id("add-torrent-free-space");
    auto cache = ui.store().get<std::shared_ptr<app::FreeSpaceCache>>(id);
    // The cache is made once and stays in the widget store under a fixed id; a new one in each
    // frame would lose the values already measured.
    if (!cache || !*cache) {
        cache = std::make_shared<app::FreeSpaceCache>(app.runtime(), engine::DiskQuery{}, app.window_wake());
        ui.store().put(id, *cache);
    }
    return (*cache)->read(app.clock->now(), model::absolute_folder(folder));
}

void show_add_torrent(app::App& app, dialogs::DialogOwner& owner) {
    // Answers are taken before anything is drawn, so a finished look-up shows in this frame; a
    // waiting torrent is opened only when no dialog is up.
    app::take_add_torrent_answers(app);
    if (!app.torrent_dialog) app::open_next_waiting_torrent(app);
    if (!app.torrent_dialog) return;
    app::AddTorrentDialog& dialog = *app.torrent_dialog;
    const AddTorrentFrame frame{app.clock->now(), app::add_torrent_spawn(app)};
    const dialogs::DialogRequest request{.id = "add-torrent",
                                         .title = "Add torrent",
                                         .base_size = add_torrent_size,
                                         .give = add_torrent_give,
                                         .minimize_button = false,
                                         .on_top = std::nullopt,
                                         .take_focus = true,
                                         .fill = theme::active_palette().window,
                                         .guide = app::help::add_torrent_topic};
    // Stays 0 when the frame doesn't call the body, which then counts as no decision.
    std::uint8_t body = 0;
    const dialogs::StepKind kind =
        dialogs::show_dialog_frame(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
            // A copy, because the free space needs the widget ui, which exists only inside this
            // callback.
            AddTorrentFrame shown = frame;
            shown.free_bytes = folder_free_space(ui, app, dialog.folder);
            body = add_torrent_body(ui, dialog, origin, shown);
            return dialogs::StepKind::open;
        });
    if (kind == dialogs::StepKind::closed || body == 2) {
        // The dialog reference may no longer be good after this call, so the function returns
        // without touching it.
        app::close_add_torrent(app);
        return;
    }
    // In both pending fields 2 means that no check is under way, 0 stands for start now and 1 for
    // later. Testing both keeps a second press from starting the checks again while one is still
    // open.
    if (body == 1 && dialog.folder_check.pending == 2 && dialog.files_check.pending == 2) {
        dialog.folder_check.pending = dialog.start_now ? 0 : 1;
    }
    if (dialog.folder_check.pending != 2) {
        const fs::path folder = model::absolute_folder(std::string(engine::trim_white_space(dialog.folder)));
        const std::uint8_t checked = dialogs::check_target_folder(owner, dialog.folder_check, folder, dialog.wake,
                                                                  "Add torrent");
        // An answer other than 2 carries the 0 or 1 on to the second check; until it comes, the
        // folder check is asked again in each frame.
        if (checked != 2) dialog.files_check.pending = checked;
    }
    if (dialog.files_check.pending == 2) return;
    const std::uint8_t confirmed = app::check_existing_files(app, dialog);
    // An answer of 2 means not settled, so the dialog stays; the listing is tested because the
    // choice is made from it.
    if (confirmed == 2 || !dialog.info) return;
    // Taken from the confirmed answer and set before the choice is built from the dialog.
    dialog.start_now = confirmed == 0;
    app::apply_add_torrent_choice(app, app::add_torrent_choice_of(dialog, std::nullopt));
}

}  // namespace harvel::ui::torrent_add
