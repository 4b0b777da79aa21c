/*
 * Draws four blocks from top to bottom and applies the user's edits as it goes, so a later block
 * sees what an earlier one changed in the same frame. That matters for the switch that allows many
 * connections: turning it off lowers numbers which the exceptions table then lists. Number fields
 * edit texts kept in the state, while check boxes write the working settings directly. The table
 * and its buttons report to one call, and the DNS row opens its window by storing a sub-window
 * state.
 */
#include "ui/options/connection_page.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "app/options/connection_choices.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/choice/number/number_box.h"
#include "ui/dialog_tables/rows/options_tables.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/field_label.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/options/option_widgets.h"
#include "ui/options/page_parts.h"
#include "ui/sentence/sentence.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
using buttons::winui::check_box;
using buttons::winui::text_button;
using dialogs::design_rect;
using widgets::ButtonKind;

// The line drawn at the end divides the default number from the exceptions, which exceptions_table
// draws under it.
void connections_group(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    group_box(ui, origin.x, origin.y, 21, 102, 380, 195, "Max. connections number");
    // The field is drawn before its caption because field_label needs the field's id. Its upper
    // bound is worked out from the working copy each frame, so it follows the switch below from
    // the next frame on.
    const auto box = choice::winui::spin_box(ui, design_rect(origin, 268, 112, 369, 133), state.connections_text, 1,
                                             opt::exception_maximum(state.working), true, "opt-conns");
    // Moved left as far as it needs, cut with "..." (its whole text a tip) past that.
    constexpr std::string_view caption = "Default max. conn. n&umber";
    // The "&" marks are taken out first, so that the width measured is that of the text as shown.
    const std::string label = memory::winui::strip_marks(i18n::tr(caption)).text;
    const float right = origin.x + 263 - 5;
    const float left = memory::winui::fitted_label_x(ui, origin.x + 130, label, origin.x + 263, origin.x + 30);
    const widgets::Rect shown = edit::winui::field_label(ui, box.id, left, origin.y + 126, caption, palette.text, true, right);
    // At the leftmost place, 30, the caption has 258 - 30 = 228 units of room. A wider one is cut,
    // and then the tip holds the whole text.
    if (left + memory::winui::body_text_width(ui, label) > right)
        text_widgets::winui::full_text_tip(ui, shown, text_widgets::WidgetKey("max-conns"), label);
    // The value before the check box is drawn, kept to notice the change from on to off. The cap
    // is applied at that moment alone, not in each frame in which the switch is off.
    const bool was_many = state.working.many_connections;
    check_box(ui, state.working.many_connections, origin.x + 33, origin.y + 142,
              sentence_with("Allow &more than {n} connections", "n",
                            i18n::format_integer(opt::usual_connections_maximum)),
              true, origin.x + 399);
    if (was_many && !state.working.many_connections) opt::cap_to_usual_connections(state.connections_text, state.working);
    // A rectangle without height, used just to get the two ends of the line from design_rect.
    const widgets::Rect line = design_rect(origin, 30, 163, 389, 163);
    widgets::paint_separator(ui.painter(), line.x0, line.y0, line.x1, line.y0, palette.group_line);
}

// The index is shared with exception_button_tops and the clicked array in exceptions_table. The
// call at that function's end names edit before delete, so it takes clicked[2] and then
// clicked[1].
constexpr std::array<std::string_view, 3> exception_captions{"&New", "&Delete", "&Edit"};
constexpr std::array<float, 3> exception_button_tops{195, 224, 254};

void exceptions_table(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    memory::winui::label(ui, origin.x + 33, origin.y + 180, i18n::tr("Exceptions:"), theme::active_palette().text);
    // The three buttons share the width of the widest translated caption, at least 73, and the
    // table gives up the room: at 73 the buttons run from 319 to 392 and the table ends at 392 -
    // 73 - 8 = 311.
    float width = 73;
    for (const std::string_view caption : exception_captions)
        width = std::max(width, caption_button_width(ui, caption, 92));
    const opt::ExceptionRows rows = opt::exception_rows(state.working, state.learned_host_limits);
    const std::vector<dialog_tables::options::HeadColumn> columns{{"Server", 241}, {"Number", 291}};
    table::RowListState view{.selected = state.exceptions_view.selected, .label = i18n::tr("Exceptions:"),
                             .top = state.exceptions_view.top, .wheel_rest = 0, .reveal = false};
    const auto table = dialog_tables::options::headed_list(ui, design_rect(origin, 30, 184, 392 - width - 8, 284),
                                                           "opt-exceptions", rows.rows, columns, origin.x, true, view);
    state.exceptions_view.selected = view.selected;
    state.exceptions_view.top = view.top;

    // Asked after the table's selection is stored, so the buttons fit the row picked in this
    // frame. Without a valid selection "&New" alone stays enabled.
    const bool own = opt::valid_exception_selection(state).has_value();
    std::array<bool, 3> clicked{};
    for (std::size_t i = 0; i < clicked.size(); ++i) {
        const float top = exception_button_tops[i];
        const auto kind = i == 0 || own ? ButtonKind::normal : ButtonKind::disabled;
        clicked[i] = text_button(ui, design_rect(origin, 392 - width, top, 392, top + 21), exception_captions[i], kind,
                                 false)
                         .clicked;
    }
    opt::act_on_exceptions(state, {.new_clicked = clicked[0],
                                   .edit_clicked = clicked[2],
                                   .delete_clicked = clicked[1],
                                   .activated = table.activated,
                                   .delete_pressed = table.remove});
}

void limits_group(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    model::Settings& working = state.working;
    const float x = origin.x, y = origin.y;
    // The check box stands in the frame's top edge as its title, so the gap there is measured from
    // the translated caption. It opens at x + 33, four before the box. With a text 100 wide it
    // closes at x + 140 plus the check box's label offset. The caption measured and the one drawn
    // must stay the same.
    const std::string caption = memory::winui::strip_marks(i18n::tr("Download &limits")).text;
    const float caption_end =
        x + 37 + buttons::winui::check_label_offset + memory::winui::body_text_width(ui, caption) + 3;
    widgets::group_frame(ui.painter(), design_rect(origin, 21, 315, 401, 397), widgets::FrameGap{x + 33, caption_end});
    check_box(ui, working.limits_on, x + 37, y + 310, "Download &limits", true, x + 395);
    // Read after the check box is drawn, so the sentence, its fields and the warning switch turn
    // grey in the frame of the click.
    const bool on = working.limits_on;
    // One entry for each of the two lines into which the sentence is broken. The second lies 21
    // lower and 8 further right.
    const std::vector<sentence::SentenceLine> lines{{true, x + 166, y + 343, x + 170, y + 329, 4, y + 343},
                                                    {true, x + 174, y + 364, x + 178, y + 350, 4, y + 364}};
    const std::vector<sentence::SentenceControl> fields{{"mb", 36, 20}, {"hours", 36, 20}};
    const auto places = sentence::winui::sentence_c(
        ui, i18n::tr("Download no more than {mb} MBytes\nevery {hours} hours"), lines, fields, on);
    // Both places are needed: places[0] takes the size and places[1] the hours, in the order of
    // `fields`. With another count neither box is drawn and no index runs past the end.
    if (places.size() == 2) {
        choice::winui::number_box(ui, places[0], state.limit_size_text, 1, 999'999, on);
        choice::winui::number_box(ui, places[1], state.limit_hours_text, 1, 999, on);
    }
    check_box(ui, working.limits_warn, x + 37, y + 376, "Show &warning before stopping downloads", on, x + 395);
}

void dns_row(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    model::Settings& working = state.working;
    memory::winui::label(ui, origin.x + 21, origin.y + 421, i18n::tr("DNS:"), theme::active_palette().text);
    const std::vector<std::string> rows = opt::dns_choice_rows();
    const auto picked = choice::winui::combo_box(ui, design_rect(origin, 70, 406, 281, 427), rows,
                                                 opt::dns_choice_shown(working), true, "opt-dns");
    // pick_dns_choice runs just when the row changed. It edits the working copy, and its answer
    // tells whether the choice asks for the settings window.
    bool open = picked.changed && opt::pick_dns_choice(working, picked.index);
    const auto kind = working.dns_mode == 0 ? ButtonKind::disabled : ButtonKind::normal;
    // The button stands left of "||" on purpose: with `open` first, a true value would skip the
    // call and the button would be missing from that frame.
    open = text_button(ui, design_rect(origin, 289, 406, 392, 427), "&Settings...", kind, false).clicked || open;
    // The window edits a state made from the working copy as it stands after this frame's pick.
    // Mode 0 has no settings, so it opens nothing even if `open` is set.
    if (open && working.dns_mode != 0) state.sub_window = opt::dns_window_state(working);
}

}  // namespace

void connection_page(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    page_heading(ui, origin.x, origin.y, icons::DrawnIcon::page_connection, "Connections and Limits", true, 245, 63,
                 401);
    connections_group(ui, state, origin);
    exceptions_table(ui, state, origin);
    limits_group(ui, state, origin);
    dns_row(ui, state, origin);
}

}  // namespace harvel::ui::options
