/*
 * Builds the window's content anew in each frame: tabs first, then the chosen page, the bar, the
 * button row and, if opened, the details. Everything is laid out left to right from `origin`, and
 * rectangles are mirrored before they are used for buttons, boxes and clicks. State that outlives
 * a frame sits in the window's record or, for the tab menu, in the UI state under an id of its
 * own. Where a click changes something already drawn, such as the set of tabs, another frame is
 * requested. Clicks on the lower buttons go back to the caller in `ContentResult`.
 */
#include "ui/progress/status/progress_content.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/progress/rename_field.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/tabs/tabs.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/main/menus/popup_menu.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/row_layout.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/progress/details/details_area.h"
#include "ui/progress/status/completion_page.h"
#include "ui/progress/status/limiter_page.h"
#include "ui/progress/status/status_texts.h"
#include "ui/progress_bars/progress_bar.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/text_widgets/reader_texts.h"
#include "ui/theme/dark_mode.h"
#include "ui/whereis/server_line.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/memory/labels/layout_helpers.h"
#include "ui/widgets/paint/painter.h"
#include "model/display_texts.h"

namespace harvel::ui::progress {
namespace {

using app::progress::ProgressWindow;
using widgets::ButtonKind;

// The index is the page number held in `window.tab` and `window.hidden_tabs`, and
// `progress_content` picks the page to draw by it, so the order must not change on its own.
constexpr std::array<std::string_view, 3> page_names{"Download status", "Speed Limiter", "Options on completion"};
constexpr float label_x = 33;
// Right edge for values, at which long ones are cut; the rename row is also measured back from it.
constexpr float value_end = 520;
constexpr float label_gap = 6;
constexpr float tabs_start = 20;
constexpr float tab_margin = 8;
constexpr float tab_gap = 2;
constexpr float button_gap = 8;
constexpr float button_padding = 16;

// `mirror_rects` works on a list, so the single rectangle is wrapped and taken out again. It is
// called while the `MirrorScope` of `progress_content` is alive.
memory::Rect mirrored(const memory::Rect& rect) { return memory::winui::mirror_rects({rect}).front(); }

// Empty while the size is unknown, which makes `value_row` draw the label alone. An estimated size
// gets its own wording, so that it is not taken for an exact one.
std::string file_size_text(const model::Item& row, const app::RowLive& live) {
    if (!row.size) return {};
    const std::string size = model::size_text_precise(*row.size);
    return live.size_estimated ? model::estimated_size_text(size) : size;
}

// Measures the label as it is drawn, without the access key mark. A text 60.2 points wide gives 33
// + 61 + 6 = 100.
float label_end(memory::WidgetUi& ui, std::string_view english) {
    const std::string shown = memory::winui::strip_marks(i18n::tr(english)).text;
    return label_x + std::ceil(memory::winui::body_text_width(ui, shown)) + label_gap;
}

// Moves a column only when the label needs it: with a minimum of 102, a label end of 94 keeps 102
// and one of 120 gives 120.
float column_of(memory::WidgetUi& ui, std::string_view english, float minimum) {
    return std::max(minimum, label_end(ui, english));
}

// A label at x 33 and its value, selectable and copyable under the label.
void value_row(memory::WidgetUi& ui, memory::Point origin, float y, std::string_view english, float column,
               const std::string& value, theme::Colour value_colour) {
    const auto& palette = theme::active_palette();
    memory::winui::label(ui, origin.x + label_x, origin.y + y, i18n::tr(english), palette.text);
    // The label stays even without a value, so the rows keep their places while data is missing.
    if (value.empty()) return;
    const memory::Rect shown = text_widgets::winui::elided_label(ui, origin.x + column, origin.y + y, value,
                                                                 value_colour, origin.x + value_end, {english});
    // The area covers the text as drawn, perhaps cut, but is given the whole value.
    text_widgets::winui::copyable_text(ui, shown, {english}, value, false);
}

// Draws the tabs that are not hidden and runs the popup menu that brings hidden ones back. The
// chosen tab goes straight into `window.tab`.
void tab_strip(memory::WidgetUi& ui, ProgressWindow& window, memory::Point origin) {
    const std::vector<std::uint8_t> pages = shown_pages(window);
    std::vector<choice::winui::TabSpec> specs;
    float x = tabs_start;
    for (const std::uint8_t page : pages) {
        const std::string_view name = page_names[page];
        // A tab is its translated name plus 8 points on both sides. With a name 100 points wide,
        // the first tab runs from 20 to 136 and the next starts at 138; when selected it is drawn
        // 2 points wider each way, from 18 to 138.
        const float right = x + std::ceil(memory::winui::body_text_width(ui, i18n::tr(name))) + 2 * tab_margin;
        specs.push_back({.name = std::string(name), .selected = {x - 2, right + 2}, .normal = {x, right}});
        x = right + tab_gap;
    }
    const std::uint8_t chosen = chosen_page(window);
    const auto at = std::find(pages.begin(), pages.end(), chosen);
    // `chosen_page` returns a page from this list unless the list is empty; then the search gives
    // 0 and there is no tab to select.
    const auto selected = static_cast<std::size_t>(at - pages.begin());
    const widgets::Rect frame{origin.x + 18, origin.y + 8, origin.x + 532, origin.y + 201};
    const auto change = choice::winui::tabs(ui, {origin.x, origin.y}, frame, specs, selected);
    // The strip answers with a position among the shown tabs, not a page number. With page 1
    // hidden, position 1 means page 2.
    if (change.changed && change.index < pages.size()) window.tab = pages[change.index];

    // The window's id is part of the name, so that two progress windows do not share one open flag
    // and one menu position.
    const std::string menu = "progress-tab-menu-" + std::to_string(window.id);
    const memory::UiId open_id = memory::root_id(menu);
    const memory::Rect band{origin.x + 18, origin.y + 6, origin.x + 532, origin.y + 28};
    // The band is mirrored before the test, so the clicked area matches what is on screen in a
    // right-to-left layout.
    const auto click = memory::ui_input::secondary_click_inside(ui, mirrored(band));
    if (click) {
        // The menu is drawn again in each frame while open, so both the flag and the click point
        // must outlive this one.
        memory::ui_state::put_bool(open_id, true);
        memory::ui_state::put_vec2(memory::with_part(open_id, "at"), {click->x, click->y});
    }
    if (!memory::ui_state::get_bool(open_id)) return;
    const auto at_point = memory::ui_state::get_vec2(memory::with_part(open_id, "at")).value_or(memory::PairValue{});
    const std::vector<chrome::MenuItem<int>> items{
        chrome::MenuItem<int>::action(i18n::tr("&Show hidden tabs"), 1, !window.hidden_tabs.empty())};
    const auto outcome = chrome::popup_menu(ui, menu, at_point.x, at_point.y, items);
    // The flag stays set while the menu is open. Any other end clears it, including one without a
    // choice, or the menu would come back in the next frame.
    if (outcome.kind == chrome::MenuEnd::open) return;
    memory::ui_state::put_bool(open_id, false);
    if (outcome.kind == chrome::MenuEnd::chosen) {
        window.hidden_tabs.clear();
        // The strip was drawn before the list was cleared, so the returned tabs appear only in a
        // new frame.
        ui.request_frame_after(0);
    }
}

// Draws the field for the new file name, its button and the "Saved" note, and passes edits to the
// rename functions. The text is kept in `window.rename_text`, so a rename still waiting survives
// from frame to frame.
void rename_row(memory::WidgetUi& ui, ProgressWindow& window, const ContentInputs& inputs, memory::Point origin,
                float column) {
    const auto& palette = theme::active_palette();
    const model::Item& row = inputs.row;
    // The row is laid out from the right end inwards. With the smallest widths, "Saved" starts at
    // 520 - 38 = 482, the button at 482 - 8 - 52 = 422, and the box ends at 416. Wider
    // translations take their room from the box, which keeps at least 100 points.
    const float saved_width = std::max(38.0F, std::ceil(memory::winui::body_text_width(ui, i18n::tr("Saved"))));
    const float saved_x = value_end - saved_width;
    const float button_width =
        std::max(52.0F, std::ceil(memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr("C&onfirm")).text)) + 20);
    const float button_x = saved_x - 8 - button_width;
    const float box_x = std::max(column, label_end(ui, "Re&name"));
    const float box_end = std::max(button_x - 6, box_x + 100);

    // A finished download can't be renamed here, nor can one for which the caller gave a reason.
    const bool enabled = row.status != model::Status::Complete && !inputs.rename_block_reason;
    const memory::Rect box{origin.x + box_x, origin.y + 171, origin.x + box_end, origin.y + 192};
    const auto field = edit::winui::edit_box_padded(ui, mirrored(box), window.rename_text, enabled, false);
    edit::winui::field_label(ui, field.id, origin.x + label_x, origin.y + 184, "Re&name", palette.text, enabled);
    // One reading of the clock serves both the change and the wait below, so an edit made in this
    // frame is measured from the same moment.
    const double now = ui.now();
    if (field.changed) app::progress::rename_text_changed(window, now);
    const auto checked = app::progress::check_rename_text(window.rename_text);
    // A problem in the typed name goes before the reason for blocking, as only one tip is shown. A
    // complete row gets no blocking reason.
    if (checked.problem) {
        memory::hover_tip(ui, field, i18n::tr(app::name_problem_text(*checked.problem)));
    } else if (row.status != model::Status::Complete && inputs.rename_block_reason) {
        memory::hover_tip(ui, field, *inputs.rename_block_reason);
    }

    const bool can_confirm = app::progress::rename_confirm_enabled(window, enabled);
    const memory::Rect button{origin.x + button_x, origin.y + 171, origin.x + button_x + button_width,
                              origin.y + 192};
    const auto confirm = buttons::winui::text_button(ui, mirrored(button), "C&onfirm",
                                                     can_confirm ? ButtonKind::normal : ButtonKind::disabled, false);
    const bool enter = field.focused && memory::ui_input::plain_enter_pressed(ui.input());
    // Several of these can be true in one frame, for instance when a click on the button also
    // takes the focus from the field; the joint condition leads to a single commit. `enabled` is
    // tested too, since a field may lose the focus by being disabled.
    if (enabled && (confirm.clicked || enter || field.lost_focus)) {
        app::progress::commit_rename_now(window, enabled);
    }
    if (window.rename_saved && enabled) {
        memory::winui::label(ui, origin.x + saved_x, origin.y + 184, i18n::tr("Saved"), palette.success);
    }
    // While a wait is running, a frame is requested 15 ms after its end, so that the wait is
    // surely over when that frame is drawn. An idle window would otherwise have no reason here to
    // draw again.
    if (const auto left = app::progress::rename_wait(window, now)) ui.request_frame_after(*left + 0.015);
}

void status_page(memory::WidgetUi& ui, ProgressWindow& window, const ContentInputs& inputs, memory::Point origin) {
    const auto& palette = theme::active_palette();
    const model::Item& row = inputs.row;
    const std::string address = address_line(row, inputs.live);
    const memory::Rect shown = text_widgets::winui::elided_label(ui, origin.x + label_x, origin.y + 44, address,
                                                                 palette.text, origin.x + value_end, {"url"});
    text_widgets::winui::copyable_text(ui, shown, {"url"}, address, false);

    // The status has a column of its own with a smaller minimum, so wide labels further down don't
    // push it to the right.
    const float status_column = column_of(ui, "Status", 102);
    value_row(ui, origin, 61, "Status", status_column, status_text(row, inputs.live), palette.progress_status);
    // The full error text takes the place of all rows below the status. The early return also
    // leaves out the rename field, so no rename is committed from here in this state.
    if (error_paragraph_mode(row, inputs.live)) {
        const std::string error = row.error.value_or(std::string());
        paragraphs::winui::paragraph(ui, origin.x + label_x, origin.y + 80, error, palette.text,
                                     origin.x + value_end, 16);
        return;
    }
    const float column = shared_value_column(ui);
    value_row(ui, origin, 80, "File size", column, file_size_text(row, inputs.live), palette.text);
    // Compares only the start of the language name, so regional forms such as "en-GB" count as
    // English too.
    value_row(ui, origin, 96, "Downloaded", column, downloaded_text(row, i18n::ui_language().starts_with("en")),
              palette.text);
    value_row(ui, origin, 112, "Transfer rate", column, rate_text(row, inputs.live), palette.text);
    value_row(ui, origin, 128, "Time left", column, app::item_time_left(row, inputs.live), palette.text);
    value_row(ui, origin, 145, "Resume capability", column, resume_text(row), palette.text);
    // Torrents and galleries have no server line, and a video has one only once its server is
    // known. For other downloads the line is shown even without a server, with the empty value
    // passed on.
    if (!row.torrent && !row.gallery && (!row.video || row.server)) {
        // Its label is not part of the shared measurement, so a wide translation moves this value
        // alone.
        const float server_column = std::max(column, label_end(ui, "Server"));
        memory::winui::label(ui, origin.x + label_x, origin.y + 161, i18n::tr("Server"), palette.text);
        whereis::server_line(ui, row.server, origin.x + server_column, origin.y + 161, origin.x + value_end,
                             "progress-" + std::to_string(row.id));
    }
    rename_row(ui, window, inputs, origin, column);
}

// Paints either the plain bar of a phase with its own progress or the window's usual bar.
void draw_bar(memory::WidgetUi& ui, const ContentInputs& inputs, memory::Point origin) {
    const widgets::Rect bar{origin.x + 17, origin.y + 208, origin.x + 530, origin.y + 224};
    const engine::DownloadSnapshot* snapshot = inputs.live.snapshot;
    // Verifying and merging count their own progress, so the snapshot's fraction is used in place
    // of `shown_fraction`. Without a fraction, these phases fall back to the usual bar.
    const bool own_phase = snapshot && snapshot->fraction &&
                           (snapshot->status == engine::DownloadStatus::Verifying ||
                            snapshot->status == engine::DownloadStatus::Merging);
    if (own_phase) {
        const auto& palette = theme::active_palette();
        // Keeps the filled part inside the track if the engine reports a value a little outside 0
        // to 1.
        const float fraction = std::clamp(static_cast<float>(*snapshot->fraction), 0.0F, 1.0F);
        const widgets::Rect drawn = mirrored(bar);
        widgets::fill_rect(ui.painter(), drawn, palette.progress_track, 0);
        const float filled = (bar.x1 - bar.x0) * fraction;
        // The filled part is worked out left to right and mirrored afterwards, so it grows from
        // the right edge in a mirrored layout. At 0.5 it covers 256.5 of the 513 points.
        const widgets::Rect part = mirrored({bar.x0, bar.y0, bar.x0 + filled, bar.y1});
        widgets::fill_rect(ui.painter(), part, palette.meter_fill, 0);
        return;
    }
    progress_bars::paint_window_progress(ui.painter(), bar, static_cast<float>(inputs.shown_fraction), ui.now());
}

// Width a button needs for its translated caption without the access key mark, with 16 points of
// padding in total.
float caption_width(memory::WidgetUi& ui, std::string_view english) {
    const auto shown = buttons::winui::split_button_caption(i18n::tr(english));
    return std::ceil(memory::winui::body_text_width(ui, shown.text)) + button_padding;
}

}  // namespace

// Walks the known pages rather than the hidden list, so the strip order holds, and duplicate or
// unknown numbers in `hidden_tabs` do no harm.
std::vector<std::uint8_t> shown_pages(const ProgressWindow& window) {
    std::vector<std::uint8_t> pages;
    for (std::uint8_t page = 0; page < page_names.size(); ++page) {
        if (std::find(window.hidden_tabs.begin(), window.hidden_tabs.end(), page) == window.hidden_tabs.end()) {
            pages.push_back(page);
        }
    }
    return pages;
}

// Falls back to the first shown page when `window.tab` is hidden, without changing the record.
// With all pages hidden it returns 0, so the status page is still drawn.
std::uint8_t chosen_page(const ProgressWindow& window) {
    const std::vector<std::uint8_t> pages = shown_pages(window);
    if (std::find(pages.begin(), pages.end(), window.tab) != pages.end()) return window.tab;
    return pages.empty() ? 0 : pages.front();
}

// The labels here must match the rows that `status_page` draws with this column; a label added
// only there would not be measured and could run into its value.
float shared_value_column(memory::WidgetUi& ui) {
    const std::vector<memory::winui::DetailRow> rows{
        {"File size", 135}, {"Downloaded", 135}, {"Transfer rate", 135}, {"Time left", 135}, {"Resume capability", 135}};
    return memory::winui::label_column_width(
        [&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); }, rows, 135);
}

bool hide_tab_button(memory::WidgetUi& ui, float x, float y) {
    const float wanted = caption_width(ui, "Hide &tab");
    // The right edge is fixed, so only the left one moves: a wanted width of 120 puts it at x +
    // 377. The button only reports the click; the caller does the hiding.
    const float width = std::clamp(wanted, 96.0F, 190.0F);
    const memory::Rect rect{x + 497 - width, y + 163, x + 497, y + 184};
    return buttons::winui::text_button(ui, mirrored(rect), "Hide &tab", ButtonKind::normal, false).clicked;
}

ContentResult progress_content(memory::WidgetUi& ui, ProgressWindow& window, const ContentInputs& inputs,
                               memory::Point origin) {
    // Must exist before the first widget and live until the return, as the mirroring in the whole
    // content depends on it.
    widgets::MirrorScope mirror(origin.x, origin.x + content_width);
    const model::Item& row = inputs.row;
    // Runs before the field is drawn and on all pages, so the field already matches the row when
    // the user comes back to the first tab.
    app::progress::sync_rename_field(window, row.rename_on_complete);
    ContentResult result;

    tab_strip(ui, window, origin);
    // Read after the strip, so a click on a tab shows its page in this same frame.
    const std::uint8_t page = chosen_page(window);
    if (page == 0) {
        status_page(ui, window, inputs, origin);
    } else if (page == 1) {
        limiter_page(ui, window, row, inputs.live, inputs.live_limit, origin);
    } else {
        completion_page(ui, window, row, origin);
    }
    // The first page gets no such button, so hiding tabs from here always leaves one to return to.
    if (page != 0 && hide_tab_button(ui, origin.x, origin.y)) {
        if (std::find(window.hidden_tabs.begin(), window.hidden_tabs.end(), page) == window.hidden_tabs.end()) {
            window.hidden_tabs.push_back(page);
        }
        window.tab = 0;
        // The strip and the old page are already drawn with the tab still there; only a new frame
        // shows the change.
        ui.request_frame_after(0);
    }
    draw_bar(ui, inputs, origin);

    // The button row, fitted so that translated captions never overlap.
    const bool browser = web_page_case(row, inputs.live);
    const PauseButton pause = pause_button(row);
    // One button before fitting: its design position, its least width and the width its caption
    // needs.
    struct Planned {
        std::string caption;
        float x;
        float minimum;
        float natural;
    };
    std::vector<Planned> planned;
    const std::string details = window.details ? "<< Hide &details" : "Show &details >>";
    // Measured for both captions, so opening or closing the details does not shift the buttons.
    // The pause button does the same with its two.
    planned.push_back({details, 30, 138,
                       std::max(caption_width(ui, "Show &details >>"), caption_width(ui, "<< Hide &details"))});
    if (browser) planned.push_back({"Open in &browser", 176, 127, caption_width(ui, "Open in &browser")});
    planned.push_back({pause.caption, 311, 82, std::max(caption_width(ui, "&Pause"), caption_width(ui, "&Resume"))});
    planned.push_back({"&Cancel", 422, 73, caption_width(ui, "&Cancel")});
    std::vector<memory::winui::FitItem> items;
    for (const Planned& p : planned) items.push_back({.p = p.x, .c = p.minimum, .w = std::max(p.minimum, p.natural)});
    // Moves and sizes the buttons together between 17 and 530, the same edges as the bar above
    // them.
    const auto spans = memory::winui::fit_row(items, button_gap, 17, 530);

    // `spans` and `planned` share their indexes, so the calls below must come in the order in
    // which the buttons were planned.
    const auto button_at = [&](std::size_t i, ButtonKind kind) {
        const memory::Rect rect{origin.x + spans[i].x, origin.y + 234, origin.x + spans[i].x + spans[i].width,
                                origin.y + 256};
        return buttons::winui::text_button(ui, mirrored(rect), planned[i].caption, kind, false).clicked;
    };
    // Counts only buttons that exist. Without the browser button, the `&&` below stops before
    // `next++`, and the pause button takes index 1 instead of 2.
    std::size_t next = 0;
    // Only one button can be the default: the details button on the other pages, the browser
    // button on the status page.
    if (button_at(next++, page != 0 ? ButtonKind::default_button : ButtonKind::normal)) {
        window.details = !window.details;
    }
    if (browser && button_at(next++, page == 0 ? ButtonKind::default_button : ButtonKind::normal)) {
        result.open_in_browser = true;
    }
    // The enabled state is tested again with the click, so a disabled button can't produce an
    // action.
    if (button_at(next++, pause.enabled ? ButtonKind::normal : ButtonKind::disabled) && pause.enabled) {
        result.action = pause.resumes ? app::progress::ProgressAction{app::progress::Start{}}
                                      : app::progress::ProgressAction{app::progress::Pause{}};
    }
    // Comes after the pause button and overwrites its action, so Cancel wins if both are reported
    // in one frame.
    if (button_at(next++, ButtonKind::normal)) result.action = app::progress::Cancel{};
    // The toggle above has already run, so the area opens or closes in the frame of the click.
    if (window.details) details_area(ui, window, row, inputs.live.snapshot, inputs.segments, inputs.torrent_view, origin);
    return result;
}

}  // namespace harvel::ui::progress
