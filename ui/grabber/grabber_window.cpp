/*
 * Draws the link grabber's dialog and turns a frame's input into edits of the grabber and one
 * answer: keep open, queue, start or cancel. A frame runs top to bottom: a pasted or typed link
 * goes in first, then the list is drawn and reacts to clicks, and the counts, package fields and
 * bottom buttons work on the result. Links, packages and the table's position live in the app's
 * grabber, while the half-typed link, its notice and a clipboard read in progress wait in the
 * widget store. Whether a field had the focus in one frame decides who gets a paste in the next.
 */
#include "ui/grabber/grabber_window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/naming/unicode_text.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/grabber/grabber_links.h"
#include "model/transfer/links_in_text.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/dialog_tables/rows/grabber_table.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/edit/menu/clipboard_use.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/table/row_list.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::grabber {
namespace {

using dialogs::design_rect;
using model::grabber::GrabberRowKind;
using widgets::ButtonKind;
using widgets::Rect;

// Ties the folder picker opened by Browse to its answer, which is asked for under this same name
// each time the package fields are drawn.
constexpr std::string_view folder_pick = "grabber-folder";
// Like the other places here, this is in design units from the dialog's origin; the list, the
// group frame and both button rows end at it.
constexpr float right_edge = 629;
constexpr float entry_top = 30;
constexpr float entry_bottom = 53;
// Why the last paste or typed text added nothing stands under the field,
// on a line of its own above the list.
constexpr float notice_baseline = 68;
constexpr float list_top = 76;
constexpr float list_bottom = 288;
// The header is counted from list_top, so it ends at 76 + 20 = 96; a separator one unit high
// follows and the rows begin at 97.
constexpr float list_header = 20;
constexpr float box_right = 621;

// Measures the translated text with its access-key mark taken out, since the "&" is not drawn: in
// English "&Paste" is as wide as "Paste". Sizes built on this follow the language.
float text_width(memory::WidgetUi& ui, std::string_view english) {
    return memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr(english)).text);
}

void centred_hint(memory::WidgetUi& ui, memory::Point origin) {
    const std::string hint = i18n::tr("Paste links here (Ctrl+V), or send a page's links from the browser.");
    const float width = memory::winui::body_text_width(ui, hint);
    // Halfway between the list's edges: (11 + 629) / 2 = 320. The label is then moved left by half
    // its own width.
    const float centre = origin.x + (11 + right_edge) / 2;
    // The middle of the area below the header, (76 + 20 + 288) / 2 = 192, plus 4 because the label
    // is placed by its baseline.
    memory::winui::label(ui, centre - width / 2, origin.y + (list_top + list_header + list_bottom) / 2 + 4, hint,
                         theme::active_palette().text_muted);
}

// What the link row keeps for one opening of the window: the typed link,
// why the last paste added nothing, and the Paste button's clipboard read
// while it is out.
struct LinkEntry {
    // Edited in place by the field and cleared only after its text was taken without a notice, so
    // a mistyped link stays there to be corrected.
    std::string typed;
    // Empty when there is nothing to report; the next text taken replaces or clears it.
    std::string notice;
    // Set from the click on Paste until the answer is collected; while it is set the button is
    // disabled and no second read starts.
    std::optional<std::uint64_t> paste_ticket;
};

// Pasted or typed text into the list; a text without any link says so.
// `no_links`: the sentence shown when the text holds none.
void take_text(app::Grabber& grabber, LinkEntry& entry, std::string_view text,
               std::string no_links) {
    // The count has to be read before paste(), as the test below compares it with the count
    // afterwards.
    const std::size_t before = grabber.links().size();
    grabber.paste(text);
    // Both conditions are needed. A text that does hold links but leaves the count as it was gets
    // no notice, because "no links" would be untrue of it.
    const bool none = grabber.links().size() == before && model::transfer::links_in_text(text).empty();
    entry.notice = none ? std::move(no_links) : std::string();
}

// The button is at least 73 wide and grows with its caption: a caption of 30 gives max(54, 73) =
// 73 and a left edge of 556, one of 60 gives 84 and 545. The link field ends 8 before that edge.
float paste_left(memory::WidgetUi& ui) { return right_edge - std::max(std::ceil(text_width(ui, "&Paste") + 24), 73.0f); }

// The link field's label ("Link:") and where the field starts after it.
constexpr std::string_view link_caption = "&Link:";
// The caption starts at 11 and 6 is the gap after it: a width of 25.3 is rounded up to 26, so the
// field starts at 43.
float link_left(memory::WidgetUi& ui) { return 11 + std::ceil(text_width(ui, link_caption)) + 6; }

// Used both to draw the field and to find the id its kept state is stored under. The two must
// agree on the rectangle, so change it here and not at one of the callers.
Rect link_box(memory::WidgetUi& ui, memory::Point origin) {
    return design_rect(origin, link_left(ui), entry_top, paste_left(ui) - 8, entry_bottom);
}

// Kept beside the field, so that each opening starts without any.
memory::UiId link_entry_id(memory::WidgetUi& ui, const Rect& box) {
    // A child of the field's own id, which is worked out from the box, so the entry can be fetched
    // before the field is drawn.
    return memory::child_id(edit::winui::edit_box_id(ui, box), "entry");
}

// The field a link is typed into (Enter adds it) and the Paste button,
// which reads the clipboard off the window thread. True when the field
// took this frame's Enter.
bool link_row(app::Grabber& grabber, memory::WidgetUi& ui, memory::Point origin, LinkEntry& entry) {
    const theme::Palette& palette = theme::active_palette();
    const Rect box = link_box(ui, origin);
    const auto field = edit::winui::edit_box_named(ui, box, entry.typed, true, false, i18n::tr("Link to add"));
    edit::winui::field_label(ui, field.id, origin.x + 11, origin.y + entry_top + 16, link_caption, palette.text);
    memory::ui_access::edit_name(ui, field.id, i18n::tr("Link to add"));
    // The cue is shown only while the field is empty and unfocused. It starts 5 inside the field's
    // left edge and is cut 5 before its right one.
    if (entry.typed.empty() && !field.focused) {
        // Design places: the label mirrors itself.
        text_widgets::winui::elided_label(ui, origin.x + link_left(ui) + 5, origin.y + entry_top + 16,
                                          i18n::tr("Type a link and press Enter"), palette.text_muted,
                                          origin.x + paste_left(ui) - 8 - 5, text_widgets::WidgetKey("grabber-link-cue"));
    }
    // True for Enter on a blank field too. The caller then knows the key was used here and does
    // not also take it as Start.
    const bool entered = field.focused && memory::ui_input::plain_enter_pressed(ui.input());
    if (entered && !engine::trim_white_space(entry.typed).empty()) {
        take_text(grabber, entry, entry.typed, i18n::tr("No links in the typed text."));
        // An empty notice means the text held links or added some, so the field is emptied for the
        // next one.
        if (entry.notice.empty()) entry.typed.clear();
    }
    const auto paste = buttons::winui::text_button(
        ui, design_rect(origin, paste_left(ui), entry_top + 1, right_edge, entry_bottom - 1), "&Paste",
        entry.paste_ticket ? ButtonKind::disabled : ButtonKind::normal, false);
    // The click only starts the read. The ticket goes back into the store with the entry, so later
    // frames can go on asking for the answer.
    if (paste.clicked && !entry.paste_ticket) entry.paste_ticket = edit::clipboard_request();
    if (entry.paste_ticket) {
        // No answer yet leaves the ticket in place. An answer without text counts as empty text,
        // which ends in the "no links" notice and not in silence.
        if (auto answer = edit::clipboard_answer(*entry.paste_ticket)) {
            entry.paste_ticket.reset();
            take_text(grabber, entry, answer->value_or(std::string()),
                      i18n::tr("No links in the pasted text."));
        }
    }
    if (!entry.notice.empty()) {
        text_widgets::winui::elided_label(ui, origin.x + link_left(ui) + 2, origin.y + notice_baseline, entry.notice, palette.error,
                                          origin.x + right_edge, text_widgets::WidgetKey("grabber-link-notice"));
    }
    // Read and reset at the start of the next frame, where it leaves a paste to the field and
    // keeps it from the list.
    if (field.focused) grabber.typing = true;
    return entered;
}

// The source of the links.
void source_line(const app::Grabber& grabber, memory::WidgetUi& ui, memory::Point origin) {
    const std::string source = i18n::format_named(i18n::tr("Source: {source}"), {{"source", grabber.source}});
    text_widgets::winui::elided_label(ui, origin.x + 11, origin.y + 20, source, theme::active_palette().text,
                                      origin.x + right_edge, text_widgets::WidgetKey("grabber-source"));
}

// The sunken frame with its header; its rows area.
Rect list_frame(memory::WidgetUi& ui, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    const widgets::Painter& painter = ui.painter();
    widgets::paint_box(painter, design_rect(origin, 11, list_top, right_edge, list_bottom), palette.list_frame);
    // Inset by one unit on each side, so that the frame painted just before stays visible around
    // the fill.
    widgets::fill_rect(painter, design_rect(origin, 12, list_top + 1, right_edge - 1, list_bottom - 1), palette.list, 0);
    widgets::fill_rect(painter, design_rect(origin, 12, list_top + 1, right_edge - 1, list_top + list_header),
                       palette.header, 0);
    widgets::fill_rect(painter,
                       design_rect(origin, 12, list_top + list_header, right_edge - 1, list_top + list_header + 1),
                       palette.header_sep, 0);
    const float baseline = origin.y + list_top + 15;
    const dialog_tables::grabber::GrabberColumns columns = dialog_tables::grabber::grabber_columns(right_edge);
    memory::winui::label(ui, origin.x + 11 + 14, baseline, i18n::tr("Name"), palette.text);
    memory::winui::right_label(ui, origin.x + columns.size_right, baseline, i18n::tr("Size"), palette.text,
                               origin.x + 11);
    memory::winui::label(ui, origin.x + columns.status_x, baseline, i18n::tr("Status"), palette.text);
    // Starts below the separator and stays inside the frame: 12 to 628 across and 97 to 287 down.
    return design_rect(origin, 12, list_top + list_header + 1, right_edge - 1, list_bottom - 1);
}

// The table, its find-as-you-type and its reactions over the grabber's own
// lists; only the rows in view are read.
void links_list(app::Grabber& grabber, memory::WidgetUi& ui, memory::Point origin) {
    const Rect rows = list_frame(ui, origin);
    // The frame and header are drawn even for an empty list; the table, its keys and its reactions
    // are skipped, so the kept selection and scroll place stay untouched.
    if (grabber.links().empty()) {
        centred_hint(ui, origin);
        return;
    }
    const model::grabber::KeptRows& shown = grabber.rows();
    // A view built for this frame from the grabber's fields. What the table and the reactions
    // change in its selection, scroll place and current package reaches the grabber only through
    // the copying at the end. The reveal request is taken out with exchange, so it is served once
    // unless it is set again below.
    dialog_tables::grabber::GrabberState view{
        .links = grabber.edited_links(),
        .packages = grabber.packages,
        .hide_web_pages = grabber.hide_pages,
        .current_package = grabber.current,
        .table = {.selected = grabber.table_selected, .label = i18n::tr("Links"), .top = grabber.table_top,
                  .wheel_rest = 0, .reveal = std::exchange(grabber.table_reveal, false)}};
    dialog_tables::grabber::GrabberSlots slots;
    const table::RowListOutput out =
        dialog_tables::grabber::links_table(ui, rows, view, shown, shown.counts(), view.table, slots);
    if (out.focused) {
        const auto row_text = [&](std::uint64_t row) -> std::string {
            // A row number counts the rows shown, not the links. The entry says which list its
            // index belongs to: packages for a package row, links otherwise.
            const model::grabber::GrabberRow entry = shown.at(row);
            return entry.kind == GrabberRowKind::Package ? grabber.packages[entry.index].name
                                                         : grabber.links()[entry.index].name;
        };
        // Comes before the reactions and works on the same view.table, so a row found by typing is
        // part of what they see and of what is copied back.
        table::winui::row_list_typed(ui, view.table, "grabber-list", shown.size(), row_text);
    }
    // The arrows count only while the table has the focus; otherwise moving the caret in a text
    // field would also act on the list.
    const dialog_tables::ArrowKeys keys{
        .right = out.focused && memory::ui_input::key_pressed(ui.input(), memory::ui_input::Key::ArrowRight),
        .left = out.focused && memory::ui_input::key_pressed(ui.input(), memory::ui_input::Key::ArrowLeft)};
    const dialog_tables::grabber::GrabberSlots changed =
        dialog_tables::grabber::links_reaction(view, shown, out, keys, slots);
    // The reactions report what they changed, and the grabber's kept rows and counts are brought
    // up to date to match: an opened or closed package moves rows, while a click on a box changes
    // the counts of one package.
    if (changed.arrow_clicked) grabber.rows_moved();
    if (changed.package_clicked) grabber.recount(*changed.package_clicked);
    // The count is kept by package, so the clicked link is first traced to the package it belongs
    // to.
    if (changed.link_clicked) grabber.recount(grabber.links()[*changed.link_clicked].package);
    // Copied only when there is one, so a view without a current package leaves the grabber's as
    // it was.
    if (view.current_package) grabber.current = *view.current_package;
    grabber.table_selected = view.table.selected;
    grabber.table_top = view.table.top;
    grabber.table_reveal = view.table.reveal;
}

// The two numbers of the "{n} of {total} selected" text: checked links and the visible ones they
// are counted against.
struct Chosen {
    std::size_t checked = 0;
    std::size_t visible = 0;
};

Chosen chosen_of(const model::grabber::KeptRows& rows) { return {rows.checked(), rows.visible()}; }

void list_controls(app::Grabber& grabber, memory::WidgetUi& ui, memory::Point origin, Chosen chosen) {
    const theme::Palette& palette = theme::active_palette();
    buttons::winui::check_box(ui, grabber.hide_pages, origin.x + 11, origin.y + 299, "&Hide web pages", true);
    // Starts 24 after the check box's translated caption, so a longer translation pushes the count
    // to the right and is not drawn over.
    const float count_x = 11 + buttons::winui::check_label_offset + text_width(ui, "&Hide web pages") + 24;
    const std::string count =
        i18n::format_named(i18n::tr("{n} of {total} selected"), {{"n", i18n::format_integer(chosen.checked)},
                                                                  {"total", i18n::format_integer(chosen.visible)}});
    memory::winui::label(ui, origin.x + count_x, origin.y + 311, count, palette.text);
    const auto pressed = buttons::winui::button_row(
        ui, {{"Check &all", ButtonKind::normal}, {"U&ncheck all", ButtonKind::normal}}, origin.x, origin.y + 296, 0,
        right_edge);
    // The results come in the order the buttons were listed, so the indexes must change along with
    // that list.
    if (pressed[0].clicked) grabber.check_all();
    if (pressed[1].clicked) grabber.uncheck_all();
}

void package_fields(app::Grabber& grabber, memory::WidgetUi& ui, memory::Point origin,
                    const std::vector<model::grabber::PackageCounts>& counts) {
    const theme::Palette& palette = theme::active_palette();
    // The package whose fields are shown, or none; without one the same controls are drawn
    // disabled.
    const std::optional<std::size_t> shown = grabber.box_package(counts);
    const bool on = shown.has_value();
    // Gives the controls something to bind to when there is no package. It lasts for this call
    // only, so nothing written to it is kept.
    model::grabber::GrabberPackage blank;
    model::grabber::GrabberPackage& package = on ? grabber.packages[*shown] : blank;
    const theme::Colour caption_colour = on ? palette.text : palette.text_disabled;

    const float caption_width = text_width(ui, "Package");
    // The gap leaves the frame's top line open around the caption, from 2 before its start at 20
    // to 2 after its end.
    widgets::group_frame(ui.painter(), design_rect(origin, 11, 330, right_edge, 436),
                         widgets::FrameGap{origin.x + 18, origin.x + 20 + caption_width + 2});
    memory::winui::label(ui, origin.x + 20, origin.y + 334, i18n::tr("Package"), palette.text);

    // One column for both fields, set by the longer caption plus 29 and kept between 80 and 160:
    // widths of 45, 100 and 140 give 80, 129 and 160. The upper bound leaves the name field room
    // before its right edge at 328.
    const float column = std::clamp(std::max(text_width(ui, "Na&me:"), text_width(ui, "Sa&ve to:")) + 29, 80.0f, 160.0f);
    const auto name = edit::winui::edit_box_padded(ui, design_rect(origin, column, 345, 328, 368), package.name, on, false);
    edit::winui::field_label(ui, name.id, origin.x + 21, origin.y + 360, "Na&me:", caption_colour, on);
    // The caption starts at 340, so 348 leaves a gap of 8 after it: a width of 60 puts the field
    // at 408. The cap of 470 keeps at least 151 units of field before box_right.
    const float password_left = std::min(text_width(ui, "Pass&word:") + 348, 470.0f);
    const auto password = edit::winui::edit_box_named(ui, design_rect(origin, password_left, 345, box_right, 368),
                                                      package.password, on, true, i18n::tr("Archive password"));
    edit::winui::field_label(ui, password.id, origin.x + 340, origin.y + 360, "Pass&word:", caption_colour, on);
    memory::ui_access::name_and_automation_id(ui, password.id, i18n::tr("Archive password"), "grabber-password");

    const float browse_width = std::max(std::ceil(text_width(ui, "&Browse") + 24), 73.0f);
    const float browse_left = box_right - browse_width;
    const auto folder =
        edit::winui::edit_box_padded(ui, design_rect(origin, column, 376, browse_left - 8, 399), package.folder, on, false);
    edit::winui::field_label(ui, folder.id, origin.x + 21, origin.y + 391, "Sa&ve to:", caption_colour, on);
    // Marks the folder as set by hand; a folder chosen through Browse sets the same flag below.
    if (folder.changed) package.folder_set = true;
    if (package.folder.empty() && !folder.focused) {
        text_widgets::winui::elided_label(ui, origin.x + column + 5, origin.y + 392, i18n::tr("Each file's category folder"),
                                          palette.text_muted, origin.x + browse_left - 13,
                                          text_widgets::WidgetKey("grabber-each"));
    }
    const auto browse = buttons::winui::text_button(ui, design_rect(origin, browse_left, 377, box_right, 398), "&Browse",
                                                    on ? ButtonKind::normal : ButtonKind::disabled, false);
    if (browse.clicked && on) {
        pickers::RecipeFill fill;
        // Only the picker's starting folder is trimmed; the text in the field stays as typed.
        fill.folder = std::string(engine::trim_white_space(package.folder));
        if (auto request = pickers::request_for(folder_pick, fill)) pickers::winui::pick(ui, folder_pick, *request);
    }
    // Asked for on each frame, not just after a click, because the picker answers in a later one.
    // The answer goes to the package shown at that time.
    if (auto chosen = pickers::winui::pick_answer(ui, folder_pick); chosen && on) {
        package.folder = chosen->string();
        package.folder_set = true;
    }

    // The check box writes straight into the package, so the old value is kept to tell a click
    // from a mere redraw; only a real change sets extract_set.
    const bool extract = package.extract;
    buttons::winui::check_box(ui, package.extract, origin.x + 21, origin.y + 411, "E&xtract when done", on);
    if (package.extract != extract) package.extract_set = true;
    // Usable only while extraction is on. Turning extraction off greys this box but leaves its
    // value, which shows again when extraction is turned back on.
    buttons::winui::check_box(ui, package.delete_after, origin.x + 63 + text_width(ui, "E&xtract when done"),
                              origin.y + 411, "&Delete archives after extracting", on && package.extract);
    // Adds to what the link row may have set already and never clears it, so focus in any of the
    // four fields counts.
    if (name.focused || password.focused || folder.focused) grabber.typing = true;
}

}  // namespace

// The order of the steps matters. Text is taken before the list is drawn, so new links show in the
// same frame, and the checked count for the buttons is read after everything that can change it.
GrabberAction grabber_body(app::Grabber& grabber, memory::WidgetUi& ui, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + grabber_size.width);
    const auto& input = ui.input();
    const memory::UiId entry_id = link_entry_id(ui, link_box(ui, origin));
    // Worked on as a local copy; the first frame of an opening finds none and starts with an empty
    // one.
    LinkEntry entry = ui.store().get<LinkEntry>(entry_id).value_or(LinkEntry{});
    // The paste goes to the list unless a field had the focus: then the field takes it.
    const bool typing = std::exchange(grabber.typing, false);
    if (!typing) {
        if (auto pasted = memory::ui_input::pasted_text(input))
            take_text(grabber, entry, *pasted, i18n::tr("No links in the pasted text."));
    }
    const bool enter_taken = link_row(grabber, ui, origin, entry);
    source_line(grabber, ui, origin);

    links_list(grabber, ui, origin);
    // The counts follow the table's clicks, the boxes and "Hide web pages".
    list_controls(grabber, ui, origin, chosen_of(grabber.rows()));
    package_fields(grabber, ui, origin, grabber.summaries());

    // Has to come before the returns below, or a frame's typing, notice and clipboard ticket would
    // be lost.
    ui.store().put(entry_id, std::move(entry));

    const bool any = grabber.rows().checked() > 0;
    const ButtonKind adds = any ? ButtonKind::normal : ButtonKind::disabled;
    const auto pressed = buttons::winui::button_row(
        ui, {{"Add to &queue", adds}, {"&Start", any ? ButtonKind::default_button : ButtonKind::disabled},
             {"&Cancel", ButtonKind::normal}},
        origin.x, origin.y + 446, 0, right_edge);
    // Tested first, so Cancel and Escape work with nothing checked and win over the other buttons.
    if (pressed[2].clicked || memory::ui_input::escape_pressed(input)) return GrabberAction::Cancel;
    // With nothing checked Enter must not start either, and disabling the buttons alone would not
    // stop the key.
    if (!any) return GrabberAction::KeepOpen;
    // Enter acts as Start unless the link field took it in this frame, so adding a typed link does
    // not close the dialog as well.
    if (pressed[1].clicked || (!enter_taken && memory::ui_input::plain_enter_pressed(input))) return GrabberAction::Start;
    if (pressed[0].clicked) return GrabberAction::Queue;
    return GrabberAction::KeepOpen;
}

dialogs::DialogStep<app::App::GrabberEnd> grabber_window(dialogs::DialogOwner& owner, app::Grabber& grabber) {
    const dialogs::DialogRequest request{.id = "grabber",
                                         .title = "Link grabber",
                                         .base_size = grabber_size,
                                         .minimize_button = false,
                                         .on_top = std::nullopt,
                                         .take_focus = true,
                                         .fill = theme::active_palette().window,
                                         .page_raised = grabber.page_raised,
                                         .guide = app::help::grabber_topic};
    using End = app::App::GrabberEnd;
    // Queue and Start end the dialog with a value, while Cancel ends it as Closed, without one;
    // the caller turns that into its own Cancel. KeepOpen falls out of the switch and asks for
    // another frame.
    return dialogs::show_dialog<End>(
        owner, request, [&grabber](memory::WidgetUi& ui, memory::Point origin) -> dialogs::DialogStep<End> {
            switch (grabber_body(grabber, ui, origin)) {
                case GrabberAction::Queue: return dialogs::Done<End>{End::Queue};
                case GrabberAction::Start: return dialogs::Done<End>{End::Start};
                case GrabberAction::Cancel: return dialogs::Closed{};
                case GrabberAction::KeepOpen: break;
            }
            return dialogs::Open{};
        });
}

}  // namespace harvel::ui::grabber
