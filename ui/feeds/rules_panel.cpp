// The "Download rules" tab: the rules with "New rule" and "Delete", and
// the selected rule's editor with its check line, the feeds it reads and
// the preview of what it takes now; the newest line of the feed log.

#include <algorithm>
#include <array>
#include <string_view>

#include "app/feeds/rules_panel_steps.h"
#include "app/wake/wake.h"
#include "engine/naming/unicode_text.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/dialog_tables/rows/feed_tables.h"
#include "ui/dialogs/feeds_shell/feeds_shell.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/feeds/rss_window.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::feeds {
namespace {

using buttons::winui::text_button;
using dialogs::design_rect;
using widgets::ButtonKind;
namespace rssdlg = dialog_tables::rssdlg;

// Draws the rules tab and edits the selected rule in the store directly. rules_panel runs the list
// and its buttons first, settles which rule is selected, then gives that rule to the editor, the
// feeds table and the preview in turn. The controls don't report their edits; the panel compares
// the rule with a copy taken before them and answers SaveFeeds on a difference. The selection
// lives in the dialog and passes through the table's state each frame, and the check line's error
// decides whether the preview may show matches.
constexpr std::string_view folder_pick = "rss-folder";
constexpr float editor_right = 740;
constexpr float labels_cut = 372;
constexpr float check_pitch = 14;
// The check line's three lines end above the folder row; the feeds and the
// matches stand side by side in one row below, as tall as the page leaves.
constexpr float folder_top = 262;
constexpr float boxes_heading = 328;
constexpr float boxes_top = 334;
// The bottom of both boxes at full height. rules_panel takes the lift off it: with a lift of 40
// they end at 395 and are 61 points tall instead of 101.
constexpr float designed_boxes_bottom = 435;
constexpr float feeds_box_right = 440;
constexpr float matches_left = 450;

// "New rule" and "Delete" keep 8 points apart as they widen.
constexpr std::array<buttons::winui::ButtonPlace, 2> rule_buttons{{{22, 96}, {126, 96}}};
constexpr std::array<std::string_view, 2> rule_captions{"&New rule", "&Delete"};
constexpr float rule_buttons_gap = 8;
constexpr float rule_buttons_widest = 200;

// One text box of the editor and its label, with heights counted from the page's origin. The
// member pointer lets a single loop edit four different fields of the rule.
struct TextField {
    std::string_view label;
    float label_y;
    float box_y;
    std::string model::rss::Rule::*field;
};
// Each label_y is its box_y plus 14, so the two must move together. The boxes are 28 points apart,
// except the last, which is 54 below the one before it to leave room for the check box at 158.
constexpr std::array<TextField, 4> text_fields{{{"Na&me:", 88, 74, &model::rss::Rule::name},
                                                {"Must &contain:", 116, 102, &model::rss::Rule::must},
                                                {"Must no&t contain:", 144, 130, &model::rss::Rule::must_not},
                                                {"E&pisodes:", 198, 184, &model::rss::Rule::episodes}}};

// A field's label, with the field's access key, in the column before it.
void editor_label(memory::WidgetUi& ui, memory::UiId field, memory::Point origin, std::string_view english, float y) {
    edit::winui::field_label(ui, field, origin.x + 240, origin.y + y, english, theme::active_palette().text);
}

// Both buttons; whether each was clicked.
std::array<bool, 2> rule_button_row(memory::WidgetUi& ui, memory::Point origin, bool can_delete) {
    const auto places = buttons::winui::fit_captions_rightward(ui, rule_buttons, rule_captions, rule_buttons_gap,
                                                               labels_cut, rule_buttons_widest);
    const auto rects = buttons::winui::place_rects(places, origin.x, origin.y + 414, 21);
    const bool add = text_button(ui, rects[0], rule_captions[0], ButtonKind::normal, false).clicked;
    const bool remove =
        text_button(ui, rects[1], rule_captions[1], can_delete ? ButtonKind::normal : ButtonKind::disabled, false)
            .clicked;
    // Masking with can_delete keeps a click on the disabled button from ever counting as a delete.
    return {add, remove && can_delete};
}

void folder_row(memory::WidgetUi& ui, memory::Point origin, model::rss::Rule& rule) {
    // The box is drawn before its label because the label's access key needs the box's id.
    const auto folder = edit::winui::edit_box_padded(ui, design_rect(origin, 380, folder_top, 710, folder_top + 22),
                                                     rule.folder, true, false);
    editor_label(ui, folder.id, origin, "Sa&ve to:", folder_top + 14);
    if (text_button(ui, design_rect(origin, 716, folder_top, 740, folder_top + 22), "...", ButtonKind::normal, false)
            .clicked) {
        pickers::RecipeFill fill;
        // Only the picker gets the trimmed path; the text in the rule stays as it was typed.
        fill.folder = std::string(engine::trim_white_space(rule.folder));
        if (auto request = pickers::request_for(folder_pick, fill)) pickers::winui::pick(ui, folder_pick, *request);
    }
    // The answer is asked for in every frame, not just after a click on the button. It replaces
    // whatever the box held.
    if (auto chosen = pickers::winui::pick_answer(ui, folder_pick)) rule.folder = chosen->string();
    // This comes after the picker's answer, so the hint is already gone in the frame that brings a
    // folder. A folder of blanks alone counts as empty, and the hint is drawn inside the box, over
    // those blanks.
    if (engine::trim_white_space(rule.folder).empty()) {
        memory::winui::label(ui, origin.x + 386, origin.y + folder_top + 15, i18n::tr("(the Torrents category's folder)"),
                             theme::active_palette().text_muted);
    }
}

void rule_feeds(memory::WidgetUi& ui, memory::Point origin, const model::rss::Store& store, model::rss::Rule& rule,
                PanelMemory& kept, float boxes_bottom) {
    std::vector<rssdlg::RuleFeedRow> rows;
    std::vector<std::uint64_t> ids;
    // A rule with an empty feed list reads every feed, yet no row is ticked for it. With feeds 1
    // and 2 in the store and rule.feeds = {2}, only the second row is ticked.
    for (const model::rss::Feed& feed : store.feeds) {
        const bool ticked = std::ranges::find(rule.feeds, feed.id) != rule.feeds.end();
        rows.push_back({feed.id, std::string(model::rss::display_name(feed)), ticked});
        ids.push_back(feed.id);
    }
    kept.rule_feeds.label = i18n::tr("Feeds:");
    std::optional<std::uint64_t> toggled;
    rssdlg::rule_feeds_table(ui, design_rect(origin, 240, boxes_top, feeds_box_right, boxes_bottom), rows,
                             kept.rule_feeds, toggled);
    // The table only reports which feed was toggled; the rule changes here. The note below is made
    // afterwards, so it already speaks of the new ticks.
    rssdlg::rule_feeds_reaction(rule, ids, toggled);
    const std::string note = rssdlg::rule_feeds_note(rule);
    if (!note.empty()) {
        // Under the boxes, inside the page.
        text_widgets::winui::elided_label(ui, origin.x + 240, origin.y + boxes_bottom + 14, note,
                                          theme::active_palette().text_muted, origin.x + editor_right,
                                          text_widgets::WidgetKey("rss"));
    }
}

void preview(memory::WidgetUi& ui, memory::Point origin, const model::rss::Store& store,
             const model::rss::Rule& rule, bool checked_bad, PanelMemory& kept, float boxes_bottom) {
    // The matching's job wakes this window when its rows are ready.
    const std::vector<rssdlg::MatchRow>& rows = kept.taken.rows(
        store, rule, checked_bad, app::wake_calling(ui.host().frame_context().cross_thread_wake()));
    // The count belongs to the rows at hand, so while a new matching runs, the heading and the
    // table both still show the previous answer and agree with each other.
    text_widgets::winui::elided_label(ui, origin.x + matches_left, origin.y + boxes_heading,
                                      rssdlg::matches_heading(rows.size()),
                                      theme::active_palette().text, origin.x + editor_right,
                                      text_widgets::WidgetKey("rss-matches"));
    kept.preview.label = i18n::tr("Articles");
    rssdlg::rule_matches_table(ui, design_rect(origin, matches_left, boxes_top, editor_right, boxes_bottom), rows,
                               kept.preview);
}

void log_line(memory::WidgetUi& ui, memory::Point origin, const model::rss::Store& store) {
    const auto line = app::feeds::last_log_line(store, app::feeds::local_hours_minutes);
    if (!line) return;
    text_widgets::winui::elided_label(ui, origin.x + 22, origin.y + 482, *line, theme::active_palette().text_muted,
                                      origin.x + 650, text_widgets::WidgetKey("rss-log"));
}

// The editor's controls over the rule's fields, in drawing order; the
// check line as the typed patterns and episodes now stand.
app::feeds::CheckLine editor(memory::WidgetUi& ui, memory::Point origin, model::rss::Rule& rule) {
    const theme::Palette& palette = theme::active_palette();
    buttons::winui::check_box(ui, rule.enabled, origin.x + 240, origin.y + 46, "U&se this rule", true);
    for (const TextField& field : text_fields) {
        const auto box = edit::winui::edit_box_padded(
            ui, design_rect(origin, 380, field.box_y, editor_right, field.box_y + 22), rule.*field.field, true, false);
        editor_label(ui, box.id, origin, field.label, field.label_y);
        // Drawn inside the loop so that it comes between its neighbours in the drawing order as
        // well as on the page.
        if (field.field == &model::rss::Rule::must_not) {
            buttons::winui::check_box(ui, rule.regex, origin.x + 380, origin.y + 158, "Regular e&xpressions", true);
        }
    }
    // Judged after the pattern boxes and the check box have taken this frame's input, so a letter
    // typed now is checked now. The result is returned because the preview must show nothing while
    // it is an error.
    const app::feeds::CheckLine check = app::feeds::rule_check_line(rule);
    paragraphs::winui::paragraph(ui, origin.x + 380, origin.y + 222, check.text,
                                 check.error ? palette.error : palette.text_muted, origin.x + editor_right,
                                 check_pitch);
    folder_row(ui, origin, rule);
    buttons::winui::check_box(ui, rule.later, origin.x + 380, origin.y + folder_top + 30,
                              "Add them &without starting them", true);
    text_widgets::winui::elided_label(ui, origin.x + 240, origin.y + boxes_heading, i18n::tr("Feeds:"),
                                      theme::active_palette().text, origin.x + feeds_box_right,
                                      text_widgets::WidgetKey("rss-label"));
    return check;
}

}  // namespace

std::optional<RssOutcome> rules_panel(RssDialog& dialog, memory::WidgetUi& ui, memory::Point origin,
                                      model::rss::Store& store, PanelMemory& kept) {
    std::vector<rssdlg::RuleRow> rows;
    rows.reserve(store.rules.size());
    for (const model::rss::Rule& rule : store.rules) rows.push_back({rule.name, rule.enabled});
    kept.rules.selected.reset();
    // An index past the end is dropped rather than passed to the table: with three rules, 2 is
    // kept and 3 leaves nothing selected.
    if (dialog.rule_sel && *dialog.rule_sel < store.rules.size()) kept.rules.selected = *dialog.rule_sel;
    kept.rules.label = i18n::tr("Download rules");
    // In a low window the lists give up height; what is under them moves up.
    const float lift = dialogs::feeds_lift(ui);
    // Used for the buttons and the log line, which stand below the lists. The editor keeps the
    // plain origin and doesn't move.
    const memory::Point low{origin.x, origin.y - lift};
    table::RowListOutput out =
        rssdlg::rules_table(ui, design_rect(origin, 22, 42, 222, 406 - lift), rows, kept.rules);
    // Written back before the buttons are drawn, since whether Delete is enabled depends on the
    // rule selected in the dialog.
    dialog.rule_sel = kept.rules.selected;

    std::optional<RssOutcome> outcome;
    const auto [add, remove] = rule_button_row(ui, low, app::feeds::selected_rule(dialog, store) != nullptr);
    if (add) {
        app::feeds::add_new_rule(dialog, store);
        outcome = app::feeds::SaveFeeds{};
    }
    // The button's click joins the table's own output, so rules_reaction carries out the deletion
    // and settles the selection after it.
    if (remove) out.delete_pressed = dialog.rule_sel;
    // Counted after a possible add, so a new rule doesn't look like a deletion below and its
    // editor is drawn in this same frame.
    const std::size_t before = store.rules.size();
    // After an add, kept.rules still holds the selection from before it; copying that back would
    // overwrite what add_new_rule left in the dialog.
    if (!add) {
        rssdlg::rules_reaction(store, kept.rules, out);
        dialog.rule_sel = kept.rules.selected;
    }
    // The frame ends here after a deletion; the editor or the hint for what remains comes with the
    // next one.
    if (store.rules.size() != before) return app::feeds::SaveFeeds{};

    // Looked up only after adding and deleting, because either can move the rules in memory and
    // leave an earlier pointer dangling.
    model::rss::Rule* rule = app::feeds::selected_rule(dialog, store);
    if (!rule) {
        memory::winui::label(ui, origin.x + 240, origin.y + 58,
                             i18n::tr("A rule adds the new articles whose titles it matches, as they come."),
                             theme::active_palette().text_muted);
        return outcome;
    }
    // Comparing whole rules catches an edit from any control below, the picker's folder and the
    // feed ticks included. Typing one letter is enough to answer SaveFeeds for that frame.
    const model::rss::Rule before_edit = *rule;
    const app::feeds::CheckLine check = editor(ui, origin, *rule);
    rule_feeds(ui, origin, store, *rule, kept, designed_boxes_bottom - lift);
    if (*rule != before_edit) outcome = app::feeds::SaveFeeds{};
    // Drawn last of the rule's parts, so the matching is asked for with the text and ticks as this
    // frame left them.
    preview(ui, origin, store, *rule, check.error, kept, designed_boxes_bottom - lift);
    log_line(ui, low, store);
    return outcome;
}

}  // namespace harvel::ui::feeds
