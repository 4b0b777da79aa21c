/*
 * Draws the window in one pass and gathers at most one command, carried out at the very end, once
 * nothing is left to draw. Input steps run before the parts they affect: menu keys before the menu
 * bar, Tab before the panes, the tree before the list. MainWindowState carries focus, open menus
 * and the kept rows from frame to frame. Its menu_open and popup are not meant to be set together,
 * so code that opens one clears the other or first checks that it is closed. Rows are collected
 * before anything uses the selection, and again if the tree changes the view.
 */
#include "ui/main/frame/main_window.h"

#include <algorithm>

#include "app/core/command_shortcut.h"
#include "app/help/guide_topics.h"
#include "app/mainlist/list_services.h"
#include "app/mainlist/tree_nodes.h"
#include "app/selection/target_rows.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "logging/logger.h"
#include "ui/buttons/looks/theme_lookups.h"
#include "ui/droptarget/drag_frame.h"
#include "ui/main/app_menus/bar_menus.h"
#include "ui/main/app_menus/context_menus.h"
#include "ui/main/app_menus/toolbar_entries.h"
#include "ui/main/categories/categories_pane.h"
#include "ui/main/chrome/menubar.h"
#include "ui/main/frame/list_rows.h"
#include "ui/main/frame/window_keys.h"
#include "ui/main/list/download_list.h"
#include "ui/main/list/selection_ops.h"
#include "ui/main/menus/popup_menu.h"
#include "ui/main/toolbar/toolbar.h"
#include "ui/main/toolbar/toolbar_layout.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::mainframe {
namespace {

using app::Command;
using app::CommandKind;
using K = CommandKind;
namespace ui_input = memory::ui_input;

constexpr float splitter_width = 4;
// Added to the pane's width to get its right edge: a pane of 180 points ends at 186, and with the
// 4-point splitter the list starts at 190.
constexpr float pane_left_inset = 6;
constexpr float status_baseline = 15;  // points below the status bar's top
constexpr float status_inset = 9;     // its texts from the window's sides

// The frame's one command and whom it is about.
struct Chosen {
    Command command;
    // Set only for a choice from the context menu of a particular row; the menu bar, toolbar,
    // shortcuts and the empty list's link leave it false.
    bool from_row = false;
    // Means nothing unless from_row is true; 0 is just a filler.
    std::uint64_t row = 0;
};

// Passed to both the menu bar's menus and the context menus, so a command shows the same shortcut
// text in either.
chrome::ShortcutOf<Command> shortcut_hints() {
    return [](const Command& command) { return app::command_shortcut_label(command); };
}

// Gathers what the menus need to decide their entries. The theme lists come from the state, so
// theme_files must be refreshed before this is called; the facts lambda in main_window does both
// in that order.
app_menus::MenuFacts facts_of(const app::App& app, const MainWindowState& state, std::span<const std::uint64_t> ids,
                              std::span<const bool> columns_shown, bool any_filter, double zoom) {
    return app_menus::menu_facts(app, {.visible_ids = ids,
                                       .columns_shown = columns_shown,
                                       .any_filter = any_filter,
                                       .builtin_themes = state.builtin_themes,
                                       .theme_files = state.theme_files,
                                       .zoom = zoom,
                                       .drawing = std::nullopt});
}

// One column with a filter kind other than none is enough; the answer also picks the message shown
// when no row is left.
bool filtered(const list::ListView& view) {
    return std::ranges::any_of(view.filters, [](const list::ColumnFilter& f) { return f.kind != list::ColumnFilter::Kind::none; });
}

// The commands that only rearrange the list are the window's own; true
// when `command` was one of them.
bool window_command(app::App& app, MainWindowState& state, const Command& command, std::span<const std::uint64_t> shown) {
    list::ListView& view = state.list;
    switch (command.kind) {
        case K::Arrange:
            // An Arrange command without a number removes the sort altogether.
            view.layout.sort = command.number ? std::optional(model::ColumnSort{*command.number, true}) : std::nullopt;
            break;
        case K::ClearFilters: view.filters = {}; break;
        case K::ResetColumns: list::reset_columns(view); break;
        case K::ToggleColumn:
            // The file name column can't be hidden, and a missing or out-of-range number changes
            // nothing. The command still counts as handled, so it doesn't go on to the App.
            if (command.number && *command.number < list::column_count && *command.number != model::file_name_column) {
                view.layout.visible[*command.number] = !view.layout.visible[*command.number];
            }
            break;
        case K::SelectAll:
            // Works on the ids on show, so rows hidden by the view or a filter are not passed in.
            app::selection::apply_selection_op(app.selection, app::selection::op::All{}, shown);
            break;
        default: return false;
    }
    logging::logger("harvel::app")->info("command {}", app::command_debug_text(command));
    return true;
}

// Alt, F10 and Alt+letter while no menu is open and no field has the keys.
void menu_keys(memory::WidgetUi& ui, MainWindowState& state) {
    if (state.menu_open || state.popup || memory::ui_memory::focused_in(ui)) {
        // Forgets a half-finished Alt press, so that releasing Alt after a menu closes or a field
        // loses the focus isn't taken for a tap begun earlier.
        state.alt = {};
        return;
    }
    const ui_input::MenuBarKeys keys = ui_input::menu_bar_keys(ui.input(), state.alt);
    // Holding Alt is enough to turn the keyboard cues on, before any menu opens.
    if (state.alt.down) memory::put_keyboard_cues(ui.store());
    const chrome::MenubarTexts titles = chrome::menubar_titles();
    // Both the titles' own access keys and their Latin ones are offered, so a letter can match
    // through either set.
    const auto index = menu_from_keys(keys, chrome::menubar_access_keys(titles), chrome::menubar_latin_keys(titles));
    if (!index) return;
    state.alt = {};
    state.menu_open = true;
    state.menu_index = *index;
    // The letter that opened the menu is spent: the menu, drawn later in
    // this pass, would read it again as one of its own access keys (Alt+T
    // choosing Tasks' "Open &torrent file...").
    if (keys.access_text) {
        // Each call is made for its side effect of using the key up, and its result is dropped.
        // All the letters are taken because the typed text doesn't say which physical key produced
        // it.
        for (int key = static_cast<int>(host::Key::A); key <= static_cast<int>(host::Key::Z); ++key) {
            ui_input::alt_key_pressed_in(ui.input(), static_cast<host::Key>(key));
        }
        ui_input::access_text_typed_in(ui.input(), *keys.access_text);
    }
    // The name must be the one open_menu builds from the same index, or the keyboard opening would
    // be noted for a popup that is never drawn.
    chrome::open_popup_by_keyboard(ui, "menu-" + std::to_string(*index));
}

// Runs after menu_keys, so a title opened from the keyboard is already passed to the bar as open
// in the same frame.
void menu_bar(memory::WidgetUi& ui, MainWindowState& state, float width, float top) {
    const chrome::MenubarAction action = chrome::menubar(ui, 0, top, width, state.menu_open, state.menu_index);
    if (action.kind == chrome::MenubarAnswer::activated) {
        // Only a toggling activation of the title whose menu is already open closes it. With menu
        // 2 open, activating title 2 closes it, while activating title 3 keeps the bar open and
        // moves to 3.
        const bool closes = state.menu_open && action.toggles && action.index == state.menu_index;
        state.menu_open = !closes;
        state.menu_index = action.index;
        // Opening a bar menu drops any context menu, so the two are not drawn together.
        if (state.menu_open) state.popup.reset();
    } else if (action.kind == chrome::MenubarAnswer::hovered && state.menu_open) {
        // Hovering moves between menus only once one is open; it never opens the first.
        state.menu_index = action.index;
    }
}

void open_menu(memory::WidgetUi& ui, MainWindowState& state, const app_menus::MenuFacts& facts, float top,
               std::optional<Chosen>& chosen) {
    // The second pass draws the neighbour in the same frame in which the arrow left the first
    // menu, so there is no frame without a menu. Two passes are the limit, so moving on again
    // waits for the next frame.
    for (int pass = 0; pass < 2 && state.menu_open; ++pass) {
        const chrome::MenubarLayout layout = chrome::menubar_title_layout(ui);
        const float x = widgets::mirrored_point(layout[state.menu_index].x);
        const std::string name = "menu-" + std::to_string(state.menu_index);
        const auto outcome = chrome::popup_menu(ui, name, x, top + chrome::menubar_menu_offset,
                                                app_menus::menu_entries(facts, state.menu_index), shortcut_hints());
        switch (outcome.kind) {
            case chrome::MenuEnd::open: return;
            case chrome::MenuEnd::chosen:
                state.menu_open = false;
                // A choice that carries no command still closes the menu but leaves chosen as it
                // was.
                if (outcome.value) chosen = Chosen{.command = *outcome.value, .from_row = false, .row = 0};
                return;
            case chrome::MenuEnd::dismissed: state.menu_open = false; return;
            case chrome::MenuEnd::neighbour: {
                const std::size_t count = chrome::menubar_title_count;
                // The count is added before the cast so that a direction of -1 can't go below zero
                // in unsigned arithmetic. If there were five titles, going left from 0 gives 0 + 5
                // + (-1 + 5) = 9, and 9 % 5 = 4, the last one.
                state.menu_index =
                    (state.menu_index + count + static_cast<std::size_t>(outcome.direction + static_cast<int>(count))) % count;
                chrome::open_popup_by_keyboard(ui, "menu-" + std::to_string(state.menu_index));
                break;
            }
        }
    }
}

// The eleven buttons' enabled flags from a scan of the rows and the first queue.
std::array<bool, chrome::toolbar_button_count> toolbar_flags(const app::App& app) {
    // The running rows are kept apart; a complete row is mostly found at once.
    bool any_running = false;
    // The callback ignores the row itself: being called once is proof that something is running.
    app.running_rows().each(app.items, [&any_running](const model::Item&) { any_running = true; });
    const bool any_complete = std::ranges::any_of(
        app.items, [](const model::Item& item) { return item.status == model::Status::Complete; });
    bool selected_runs = false, selected_starts = false, selected_idle = false;
    // With false and 0 no single row is named, so the targets come from the selection and not from
    // a right-clicked row.
    for (const model::Item* row : app.target_rows(false, 0)) {
        // A row with a job counts as running whatever its status says, and is never tested for
        // starting. A selection of one running and one stopped row therefore sets all three flags.
        if (row->job) {
            selected_runs = true;
            continue;
        }
        selected_idle = true;
        // A complete row can be started only if it has a gallery; other finished rows count as
        // idle but not as startable.
        const bool starts = row->status == model::Status::Queued || row->status == model::Status::Stopped ||
                            row->status == model::Status::Error ||
                            (row->status == model::Status::Complete && row->gallery.has_value());
        selected_starts = selected_starts || starts;
    }
    const bool first_queue = !app.queues.empty();
    // The check on first_queue comes first because front() on an empty list of queues is
    // undefined. With no queue, both of the last two flags end up false.
    const bool first_runs = first_queue && app.queues.front().running;
    // The order is the contract with toolbar_buttons: each flag belongs to the button at the same
    // position.
    return {true, true, selected_starts, selected_runs, any_running, selected_idle, any_complete, true, true,
            first_queue && !first_runs, first_queue && first_runs};
}

void toolbar(app::App& app, memory::WidgetUi& ui, MainWindowState& state, float width, float top,
             std::optional<Chosen>& chosen) {
    const auto flags = toolbar_flags(app);
    const auto buttons = chrome::toolbar_buttons(flags);
    const chrome::ToolbarClick click = chrome::toolbar(ui, 0, top, width, buttons);
    // The index is checked for overflow clicks as well, where it names the first button that
    // didn't fit and not the one clicked.
    if (click.kind == chrome::ToolbarClickKind::nothing || click.index >= buttons.size()) return;
    if (click.kind == chrome::ToolbarClickKind::overflow) {
        // Raising popup_seq for each opening gives the popup a new name in context_menu, so it
        // doesn't share a name with one opened before it.
        state.popup = OpenPopup{.kind = PopupKind::toolbar_overflow, .row = std::nullopt, .node = std::nullopt,
                                .start = false, .left_out = click.index, .x = click.x, .y = click.y,
                                .seq = ++state.popup_seq};
        state.menu_open = false;
        return;
    }
    const std::uint8_t number = buttons[click.index].number;
    if (click.kind == chrome::ToolbarClickKind::drop_down) {
        // Button number 1 opens the torrent menu and any other drop-down the queue menu; for the
        // queue menu, number 9 is the one that sets start.
        const PopupKind kind = number == 1 ? PopupKind::torrent_button : PopupKind::queue_button;
        state.popup = OpenPopup{.kind = kind, .row = std::nullopt, .node = std::nullopt, .start = number == 9,
                                .x = click.x, .y = click.y, .seq = ++state.popup_seq};
        state.menu_open = false;
        return;
    }
    // Tested only here, after the overflow and drop-down cases, so those open their menus whatever
    // the button's enabled flag says.
    if (!buttons[click.index].enabled) return;
    chosen = Chosen{.command = app_menus::toolbar_command(number), .from_row = false, .row = 0};
}

chrome::TreeRow tree_row_of(const app::mainlist::TreeNode& node) {
    chrome::TreeRow row;
    // Kept apart from the number, since a count of 0 and no count at all both leave 0 in
    // row.count.
    row.has_count = node.count.has_value();
    row.count = node.count.value_or(0);
    row.icon = row_icon::ThemedIcon{node.theme_icon, node.picture};
    // The pane translates every label: a user's own name goes in as typed.
    row.label = node.label;
    row.level = node.level;
    row.emblem = node.emblem;
    row.selected = node.selected;
    using E = app::mainlist::Expansion;
    // A node that is neither expanded nor collapsed gets no expander.
    row.expander = node.expansion == E::expanded    ? chrome::TreeExpander::expanded
                   : node.expansion == E::collapsed ? chrome::TreeExpander::collapsed
                                                    : chrome::TreeExpander::none;
    return row;
}

// The tree's keys while it has the focus: the arrows, Home and End.
std::optional<app::mainlist::TreeKey> tree_key_of(memory::WidgetUi& ui) {
    using TK = app::mainlist::TreeKey;
    // In a right-to-left interface the tree is mirrored, so the arrow that points into a branch is
    // the left one, and expand and collapse change places.
    const bool rtl = i18n::ui_is_rtl();
    const std::pair<host::Key, TK> keys[] = {{host::Key::ArrowDown, TK::down},
                                             {host::Key::ArrowUp, TK::up},
                                             {host::Key::Home, TK::home},
                                             {host::Key::End, TK::end},
                                             {host::Key::ArrowRight, rtl ? TK::collapse : TK::expand},
                                             {host::Key::ArrowLeft, rtl ? TK::expand : TK::collapse}};
    for (const auto& [key, tree_key] : keys) {
        // The first match in table order is used up and returned, so one frame makes one move; a
        // second key pressed in the same frame stays in the input.
        if (ui_input::take(ui.input(), {.key = key, .ctrl = false, .alt = false, .shift = false})) return tree_key;
    }
    return std::nullopt;
}

// Tab and Shift+Tab between the tree, the list's header and its rows.
void pane_tabs(memory::WidgetUi& ui, MainWindowState& state, bool tree_shown) {
    // Done before the early return, so a hidden tree loses the focus even while a menu is open.
    if (!tree_shown) state.tree_focus = false;
    if (state.menu_open || state.popup || memory::ui_memory::focused_in(ui)) return;
    const auto backwards = ui_input::tab_backwards_in(ui.input());
    // No value means Tab wasn't pressed; a false value is a plain Tab and must go on.
    if (!backwards) return;
    // Rows are the fallback: if none of the focus flags is set, Tab starts from the rows.
    const PaneFocus now = state.tree_focus         ? PaneFocus::tree
                          : state.list.header_focused ? PaneFocus::header
                                                      : PaneFocus::rows;
    const PaneFocus next = next_pane(now, *backwards, tree_shown);
    // All three flags are written from the one result, so exactly one pane holds the focus
    // afterwards.
    state.tree_focus = next == PaneFocus::tree;
    state.list.header_focused = next == PaneFocus::header;
    state.list.list_focused = next == PaneFocus::rows;
    memory::put_keyboard_cues(ui.store());
    ui.request_frame_after(0);
}

// The pane, its splitter and the tree's keys; the list's left edge.
float categories(app::App& app, memory::WidgetUi& ui, MainWindowState& state, float width, float top,
                 float bottom) {
    // A hidden pane returns 0, so the list starts at the window's left edge and no splitter is
    // drawn or dragged.
    if (!app.show_categories) {
        state.tree_focus = false;
        return 0;
    }
    // While a menu is open or a field has the focus, the arrows belong to them and must not move
    // the tree.
    const bool keys_free = !state.menu_open && !state.popup && !memory::ui_memory::focused_in(ui);
    auto nodes = app::mainlist::tree_nodes(state.counts.of(app), app.queues, app.view, app.branches);
    if (keys_free && state.tree_focus) {
        if (const auto key = tree_key_of(ui)) {
            const app::mainlist::TreeMove move = app::mainlist::tree_key(nodes, *key);
            if (move.view) app.view = *move.view;
            app::mainlist::toggle_branch(app.branches, move.toggle_branch);
            if (move.view || move.toggle_branch) {
                // The move changed what the nodes were built from, so they are built again;
                // otherwise this frame would draw the old selection or branch state.
                nodes = app::mainlist::tree_nodes(state.counts.of(app), app.queues, app.view, app.branches);
            }
        }
    }
    std::vector<chrome::TreeRow> rows;
    rows.reserve(nodes.size());
    for (const auto& node : nodes) rows.push_back(tree_row_of(node));
    // The stored width is fitted to this window's width for drawing only; the setting itself
    // changes just when the splitter is dragged.
    const float pane = app::mainlist::pane_width(static_cast<float>(app.settings.categories_width), width);
    const float right = pane_left_inset + pane;
    const chrome::TreeEvent event = chrome::categories_pane(ui, 0, top, bottom, right, rows, state.tree_focus);
    // The row is checked before it indexes nodes, which still match the rows just drawn because
    // nothing has rebuilt them since.
    if (event.kind != chrome::TreeEventKind::nothing && event.row < nodes.size()) {
        state.tree_focus = true;
        const auto& node = nodes[event.row];
        switch (event.kind) {
            case chrome::TreeEventKind::select:
                // A node without a view, such as the "Queues" heading, can't be shown in the list,
                // so selecting it opens or closes its branch instead.
                if (node.view) {
                    app.view = *node.view;
                } else {
                    app::mainlist::toggle_branch(app.branches, node.branch);
                }
                break;
            case chrome::TreeEventKind::toggle: app::mainlist::toggle_branch(app.branches, node.branch); break;
            case chrome::TreeEventKind::close: app.show_categories = false; break;
            case chrome::TreeEventKind::context_menu:
                state.popup = OpenPopup{.kind = PopupKind::tree_node, .row = std::nullopt, .node = node.view,
                                        .start = false, .x = event.x, .y = event.y, .seq = ++state.popup_seq};
                state.menu_open = false;
                break;
            case chrome::TreeEventKind::nothing: break;
        }
        // The pane was drawn before the event was handled, so another frame is asked for at once
        // to show the result.
        ui.request_frame_after(0);
    }
    // The splitter along the pane's right edge, in the window's own direction.
    const float splitter_top = top + bars_height;
    const widgets::Rect splitter{widgets::mirrored_span_start(right, splitter_width), splitter_top,
                                 widgets::mirrored_span_start(right, splitter_width) + splitter_width, bottom};
    const memory::Response response = memory::interact(ui, memory::root_id("cat-splitter"), splitter,
                                                       memory::Sense::click_drag);
    memory::pointer_shape_over(ui, response, host::PointerShape::resize_horizontal);
    // Followed for as long as the button is held, even when the pointer has left the narrow strip.
    if (response.held && response.pointer) {
        // In a mirrored window the pointer is turned back into the left-to-right distance in which
        // the width is stored.
        const float from_left = widgets::mirror_span() ? widgets::mirrored_point(response.pointer->x) : response.pointer->x;
        const std::uint32_t wanted = app::mainlist::splitter_width(from_left, width);
        // Compared first, so that holding the splitter still doesn't mark the list as changed in
        // every frame.
        if (wanted != app.settings.categories_width) {
            app.settings.categories_width = wanted;
            app.list_changed = true;
        }
    }
    return right + splitter_width;
}

// The list's first frame takes the stored layout; afterwards a changed
// layout goes back to the App, which saves it with the list.
void follow_layout(app::App& app, MainWindowState& state) {
    // Runs late in the frame, after the toolbar, tree and list. A column command chosen in this
    // frame is carried out after it, so that change is picked up in the next frame.
    const model::Layout now = list::current_layout(state.list);
    if (app.columns == now) return;
    const bool stored_before = app.columns.has_value();
    app.columns = now;
    // When the App had no layout, the first one is only filled in and not marked as a change, so
    // just opening the window causes no save.
    if (stored_before) app.list_changed = true;
}

void apply_selection(app::App& app, const list::SelectionAction& action, std::span<const std::uint64_t> shown) {
    // Some list actions have no matching selection operation; those leave the selection alone.
    if (const auto request = list::selection_op(action)) app::selection::apply_selection_op(app.selection, *request, shown);
}

// Gives the position of an id among the shown rows, or nothing when there is no id or its row
// isn't shown. With ids 7, 9 and 12, asking for 9 gives 1 and asking for 8 gives nothing.
std::optional<std::size_t> index_of(std::span<const std::uint64_t> ids, std::optional<std::uint64_t> id) {
    if (!id) return std::nullopt;
    const auto at = std::ranges::find(ids, *id);
    return at == ids.end() ? std::nullopt : std::optional(static_cast<std::size_t>(at - ids.begin()));
}

void empty_message(memory::WidgetUi& ui, const widgets::Rect& area, const EmptyState& empty,
                   std::optional<Chosen>& chosen) {
    const theme::Colour colour = theme::active_palette().text;
    const std::string heading = i18n::tr(empty.heading);
    const std::string sentence = i18n::tr(empty.sentence);
    const std::string link = i18n::tr(empty.link);
    const text::Font bold = buttons::winui::arial_bold_font();
    const float middle = (area.x0 + area.x1) / 2;
    // The three lines sit around the middle of the area, 22 points apart. An area from 90 to 578
    // has its middle at 334, so the heading goes to 304, the sentence to 326 and the link to 348.
    const float y = (area.y0 + area.y1) / 2 - 30;
    const float heading_width = ui.text_width(bold, heading);
    // Only the heading is painted directly and needs the engine; the sentence and the link go
    // through their own widgets, so the link is handled either way.
    if (ui.engine()) {
        widgets::paint_label(ui.painter(), ui.canvas(), bold, middle - heading_width / 2, y, heading, colour);
    }
    const float sentence_width = memory::winui::body_text_width(ui, sentence);
    memory::winui::label(ui, middle - sentence_width / 2, y + 22, sentence, colour);
    const float link_width = memory::winui::body_text_width(ui, link);
    if (paragraphs::winui::link(ui, middle - link_width / 2, y + 44, link, "empty-action")) {
        chosen = Chosen{.command = app::command_of(empty.command), .from_row = false, .row = 0};
    }
}

void status_bar(app::App& app, memory::WidgetUi& ui, float width, float height, std::size_t shown) {
    const theme::Colour colour = theme::active_palette().text;
    // The baseline as the list header's, 15 points into the bar: the bar's
    // top is the list's frame, which a higher line runs through.
    const float y = height - status_bar_height + status_baseline - 1;
    // A message about an arrival takes the place of the usual count of shown and selected rows.
    const std::string left = app::mainlist::arrival_status(app).value_or(
        app::mainlist::status_left(shown, app.selection.selected.size()));
    // Each text is limited to half the window, so a long one on the left can't run under the one
    // on the right.
    memory::winui::single_line_label(ui, status_inset, y, left, colour, width / 2);
    const std::string right = app::mainlist::status_right(app::mainlist::reading_file(app.imports),
                                                          app::mainlist::speed_summary(app.items, app.running_rows()));
    if (!right.empty()) memory::winui::right_label(ui, width - status_inset, y, right, colour, width / 2);
}

// `toolbar`: the toolbar's buttons as they stand now.
app_menus::MenuEntries popup_entries(const app_menus::MenuFacts& facts, const OpenPopup& popup,
                                     std::span<const chrome::ToolbarButton> toolbar) {
    switch (popup.kind) {
        case PopupKind::columns: return app_menus::column_menu(facts);
        case PopupKind::rows:
            // A right click on the list's empty space has no row and gets the background menu.
            return popup.row ? app_menus::download_menu(facts, true, *popup.row) : app_menus::background_menu(facts);
        case PopupKind::queue_button: return app_menus::queue_button_menu(facts, popup.start);
        case PopupKind::torrent_button: return app_menus::torrent_button_menu();
        case PopupKind::drop_target: return app_menus::drop_target_menu();
        case PopupKind::tree_node: return app_menus::tree_node_menu(facts, popup.node);
        case PopupKind::toolbar_overflow:
            // Keeps the start within the span, since subspan past the end is undefined. With 11
            // buttons and left_out at 8 the menu holds the last three; a left_out beyond the end
            // gives an empty menu.
            return app_menus::toolbar_overflow_menu(facts, toolbar.subspan(std::min(popup.left_out, toolbar.size())));
    }
    return {};
}

void context_menu(memory::WidgetUi& ui, MainWindowState& state, const app_menus::MenuFacts& facts,
                  std::span<const chrome::ToolbarButton> toolbar, std::optional<Chosen>& chosen) {
    if (!state.popup) return;
    // A copy, because state.popup is reset below while the popup's kind and row are still needed.
    const OpenPopup popup = *state.popup;
    const auto outcome = chrome::popup_menu(ui, "popup-" + std::to_string(popup.seq), popup.x, popup.y,
                                            popup_entries(facts, popup, toolbar), shortcut_hints());
    if (outcome.kind == chrome::MenuEnd::open) return;
    // Closed for a dismissal as much as for a choice; only an outcome of open keeps it for the
    // next frame.
    state.popup.reset();
    if (outcome.kind != chrome::MenuEnd::chosen || !outcome.value) return;
    // Only a row's own menu makes the command about that row; the other popups leave it to the
    // selection.
    const bool from_row = popup.kind == PopupKind::rows && popup.row;
    chosen = Chosen{.command = *outcome.value, .from_row = from_row, .row = popup.row.value_or(0)};
}

std::optional<Chosen> shortcuts(memory::WidgetUi& ui) {
    // F1 is taken before the focus is looked at, so help opens even while a field has the keys.
    if (ui_input::take(ui.input(), {.key = host::Key::F1, .ctrl = false, .alt = false, .shift = false})) {
        Command guide = app::command_of(K::HelpPage);
        guide.text = std::string(app::help::main_window_topic);
        return Chosen{.command = std::move(guide), .from_row = false, .row = 0};
    }
    ShortcutKeys keys;
    keys.main = ui_input::main_shortcuts_in(ui.input());
    keys.move_rename = ui_input::ctrl_m_or_f2_in(ui.input());
    keys.remove = ui_input::delete_keys(ui.input());
    // The keys are collected first and judged together, along with whether a field has the focus,
    // so the choice between them is made in one place.
    const auto kind = shortcut_command(keys, memory::ui_memory::focused_in(ui));
    if (!kind) return std::nullopt;
    // Delete is used up only when it really leads to a removal; otherwise it stays in the input
    // for others.
    if (*kind == K::Remove || *kind == K::RemoveWithFiles) ui_input::take_keys_in(ui.input(), std::array{host::Key::Delete});
    return Chosen{.command = app::command_of(*kind), .from_row = false, .row = 0};
}

// A menu a `show` word asked for: the menu bar's (the list's context menu
// closed), or the list's context menu (the menu bar's closed), with the
// cascade of its named submenu open.
template <typename Facts>
void take_show_menu(app::App& app, memory::WidgetUi& ui, MainWindowState& state,
                    std::span<const std::uint64_t> shown, const Facts& facts) {
    const auto ask = std::move(*app.show_menu_ask);
    // Cleared before any of the early returns, so a request that can't be met isn't tried again in
    // every frame.
    app.show_menu_ask.reset();
    if (const auto* bar = std::get_if<app::show::BarMenu>(&ask)) {
        state.popup.reset();
        if (bar->index >= chrome::menubar_title_count) return;
        state.menu_open = true;
        state.menu_index = bar->index;
        if (!bar->submenu) return;
        // The facts are made only when a submenu is named, as making them reads the theme files
        // watch again. A submenu that isn't found leaves the menu open without its cascade.
        if (const auto entry = app_menus::submenu_index(app_menus::menu_entries(facts(), bar->index), *bar->submenu)) {
            chrome::open_popup_at_entry(ui, "menu-" + std::to_string(bar->index), *entry);
        }
        return;
    }
    const auto& list = std::get<app::show::ListMenu>(ask);
    state.menu_open = false;
    std::optional<std::uint64_t> row = list.row;
    if (list.select_all) {
        // Selecting comes before the menu's entries are made below, so they are built for the new
        // selection.
        app::selection::apply_selection_op(app.selection, app::selection::op::All{}, shown);
        // With nothing shown there is no row for the menu to belong to, so none is opened.
        if (shown.empty()) return;
        row = shown.front();
    }
    state.popup = OpenPopup{.kind = PopupKind::rows, .row = row, .node = std::nullopt, .start = false,
                            .x = static_cast<float>(list.x), .y = static_cast<float>(list.y), .seq = ++state.popup_seq};
    if (!list.submenu || !row) return;
    // The toolbar span can be empty here, because only the overflow menu reads it and this popup
    // is of the rows kind.
    if (const auto entry = app_menus::submenu_index(popup_entries(facts(), *state.popup, {}), *list.submenu)) {
        chrome::open_popup_at_entry(ui, "popup-" + std::to_string(state.popup->seq), *entry);
    }
}

}  // namespace

void main_window(app::App& app, memory::WidgetUi& ui, MainWindowState& state, float width, float height, float top) {
    // Stays in force until the function returns, so everything drawn below shares the same
    // mirroring over the window's full width.
    widgets::MirrorScope mirror(0, width);
    // Once only: restoring the layout in later frames would undo the user's changes before
    // follow_layout could hand them on.
    if (!state.layout_taken) {
        if (app.columns) list::restore_layout(state.list, *app.columns);
        state.layout_taken = true;
    }
    std::optional<Chosen> chosen;

    // Handled before menu_keys, which then sees the popup and leaves the keyboard alone in this
    // frame.
    if (app.drop_menu_ask) {
        state.popup = OpenPopup{.kind = PopupKind::drop_target, .row = std::nullopt, .node = std::nullopt,
                                .start = false, .x = static_cast<float>(app.drop_menu_ask->x),
                                .y = static_cast<float>(app.drop_menu_ask->y), .seq = ++state.popup_seq};
        state.menu_open = false;
        app.drop_menu_ask.reset();
    }
    menu_keys(ui, state);
    menu_bar(ui, state, width, top);

    // The rows before anything reads the selection: it keeps only the shown ids.
    collect_list_rows(app, state.texts, state.list, state.shown);
    const ShownRows& shown = state.shown;
    const bool any_filter = filtered(state.list);
    std::array<bool, list::column_count> columns_shown{};
    for (std::size_t c = 0; c < list::column_count; ++c) columns_shown[c] = state.list.layout.visible[c];
    // Made when a menu is drawn, over the rows shown at that moment.
    const double zoom = ui.host().frame_context().interface_zoom();
    // Captures by reference, so each call sees the rows as they are then, including a second
    // collection after a change of view.
    const auto facts = [&] {
        state.theme_files = app_menus::theme_files_on_offer(app::lookwatch::theme_files_watch()->read());
        return facts_of(app, state, shown.ids, columns_shown, any_filter, zoom);
    };

    // Comes after the rows are collected, since "select all" needs their ids, and before
    // open_menu, so a requested bar menu is drawn in this same frame.
    if (app.show_menu_ask) take_show_menu(app, ui, state, shown.ids, facts);
    if (state.menu_open) open_menu(ui, state, facts(), top, chosen);
    // Drawn in every frame, a menu's choice or not: a frame without it
    // blinks the toolbar out.
    std::optional<Chosen> clicked;
    toolbar(app, ui, state, width, top, clicked);
    // A menu's choice wins over a toolbar click made in the same frame; the click is then dropped.
    if (!chosen) chosen = std::move(clicked);

    const float content_top = top + bars_height;
    const float bottom = height - status_bar_height;
    const model::View before = app.view;
    pane_tabs(ui, state, app.show_categories);
    const float list_left = categories(app, ui, state, width, top, bottom);
    if (app.view != before) {
        // Refills the same object that shown refers to, so the list below draws the new view and
        // not one more frame of the old one.
        collect_list_rows(app, state.texts, state.list, state.shown);
    }
    // Compared with the view last drawn and not with before, so a change made outside the tree
    // also sends the list back to the top.
    if (state.drawn_view != app.view) {
        state.list.scroll_y = 0;
        state.drawn_view = app.view;
    }
    if (app.reveal_row) {
        // Set after the scroll reset above, so the row asked for wins. If it isn't among the shown
        // rows the request is empty, and it is cleared all the same.
        state.list.scroll_request = index_of(shown.ids, app.reveal_row);
        app.reveal_row.reset();
    }

    // In the window's left-to-right points: the list mirrors itself.
    const list::Rect list_rect{list_left, content_top, width, bottom};
    // Leaves the rows the focus only if neither the tree nor the header has it, so two panes don't
    // act on the same key.
    state.list.list_focused = state.list.list_focused && !state.tree_focus && !state.list.header_focused;
    state.list.keys_blocked = state.menu_open || state.popup || state.tree_focus;
    if (shown.rows.empty()) {
        empty_message(ui, list_rect, empty_state(any_filter, shown.view_rows, !app.items.empty()), chosen);
    } else {
        list::ListOutcome outcome;
        const auto details = [&shown](std::size_t row) {
            // The row is checked against the current rows, and one out of range gives an empty
            // text.
            return row < shown.rows.size() ? std::string(shown.rows[row].status_detail()) : std::string();
        };
        list::download_list(outcome, ui, list_rect, state.list, shown.rows, shown.selected,
                            index_of(shown.ids, app.selection.focus), details);
        if (outcome.selection.kind != list::SelectionAction::Kind::none) {
            state.tree_focus = false;
            apply_selection(app, outcome.selection, shown.ids);
            ui.request_frame_after(0);
        }
        const auto id_at = [&shown](std::optional<std::size_t> row) -> std::optional<std::uint64_t> {
            // Turns the list's row numbers into ids, which the App's calls and the popup work
            // with; a missing or out-of-range row becomes no id, and the action is skipped.
            if (!row || *row >= shown.ids.size()) return std::nullopt;
            return shown.ids[*row];
        };
        if (const auto id = id_at(outcome.alt_enter_row)) app::mainlist::open_properties(app, *id);
        if (const auto id = id_at(outcome.double_clicked)) app::mainlist::double_click_row(app, *id);
        if (const auto id = id_at(outcome.enter_row)) app::mainlist::activate_row(app, *id);
        if (outcome.context_menu.kind != list::ListContextMenu::Kind::none) {
            const auto id = outcome.context_menu.kind == list::ListContextMenu::Kind::row ? id_at(outcome.context_menu.row)
                                                                                         : std::nullopt;
            state.popup = OpenPopup{.kind = PopupKind::rows, .row = id, .node = std::nullopt, .start = false,
                                    .x = outcome.context_menu.x, .y = outcome.context_menu.y, .seq = ++state.popup_seq};
            state.menu_open = false;
        }
        // Looked at after the rows' own menu, so if both were reported in one frame the column
        // menu would be the one kept.
        if (outcome.header_context) {
            state.popup = OpenPopup{.kind = PopupKind::columns, .row = std::nullopt, .node = std::nullopt, .start = false,
                                    .x = outcome.header_context->x, .y = outcome.header_context->y,
                                    .seq = ++state.popup_seq};
            state.menu_open = false;
        }
    }
    // While an accepted drag is over the window: a frame over the list.
    if (state.drag_over) {
        droptarget::paint_drag_frame(ui.painter(), {list_rect.x0, list_rect.y0, list_rect.x1, list_rect.y1});
    }
    status_bar(app, ui, width, height, shown.rows.size());
    follow_layout(app, state);
    // After the list and the tree, so a popup opened by a right click in this frame is drawn at
    // once. The toolbar's buttons are worked out again because the selection may have changed
    // since the toolbar was drawn.
    if (state.popup) context_menu(ui, state, facts(), chrome::toolbar_buttons(toolbar_flags(app)), chosen);
    // Shortcuts come last and only if nothing else chose a command and no menu is open, which
    // keeps a key meant for a menu from also starting a command.
    if (!chosen && !state.popup && !state.menu_open) chosen = shortcuts(ui);

    if (!chosen) return;
    // Commands that only rearrange the list or the selection end here; the rest go to the App with
    // their targets, taken from the current selection and the row noted in chosen.
    if (window_command(app, state, chosen->command, shown.ids)) return;
    app.execute_command(chosen->command, app::command_targets(app.selection.selected, chosen->from_row, chosen->row));
}

}  // namespace harvel::ui::mainframe
