/*
 * Draws and runs the page that sorts downloads into categories, acting on each click in the frame
 * that reports it. The category row goes first and may change the selection, so the folder row is
 * given the category selected after it. One text buffer in the state holds the folder being
 * edited, and apply_category_folder carries it into the working copy before another window is
 * opened and at the end of the folder fields. The category editor and the restore question are
 * only requested here; run_category_windows shows them.
 */
#include "ui/options/save_to_page.h"

#include <algorithm>
#include <vector>

#include "app/options/category_folder_edit.h"
#include "i18n/bidi.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "model/categories/category_edit.h"
#include "model/categories/category_names.h"
#include "model/categories/category_tables.h"
#include "ui/buttons/check/check_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/options/option_widgets.h"
#include "ui/options/page_parts.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
using buttons::winui::text_button;
using dialogs::design_rect;
using widgets::ButtonKind;

// The recipe lookup, the opening of the picker and the answer all go by this one id, so the three
// calls in folder_row must agree on it.
constexpr std::string_view folder_pick = "options-category-folder";

float caption_width(memory::WidgetUi& ui, std::string_view english, float maximum) {
    return caption_button_width(ui, english, maximum);
}

std::string with_category(std::string_view english, const std::string& label) {
    return sentence_with(english, "category", label);
}

void category_row(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    const auto& text = theme::active_palette().text;
    memory::winui::label(ui, origin.x + 30, origin.y + 127, i18n::tr("Category"), text);
    std::vector<std::string> labels;
    // Labels follow the order of category_keys(), so the index the combo box answers is a position
    // in that list, and select_category is handed that position.
    for (const model::Category& key : model::category_keys()) labels.push_back(model::category_label(key));
    const auto picked = choice::winui::combo_box(ui, design_rect(origin, 30, 136, 242, 157), labels,
                                                 state.category_selected, true, "opt-category");
    // Picking the entry that is already selected does nothing: select_category runs only for a
    // different index.
    if (picked.changed && picked.index != state.category_selected)
        opt::select_category(state, static_cast<std::size_t>(picked.index));

    // Both buttons take the wider caption's width and keep their right edge at 392, so a longer
    // translation grows to the left. At the maximum of 142 they begin at 250, 8 points clear of
    // the combo box that ends at 242.
    const float width = std::max(caption_width(ui, "&New", 142), caption_width(ui, "Ed&it...", 142));
    const bool add = text_button(ui, design_rect(origin, 392 - width, 105, 392, 126), "&New", ButtonKind::normal, false)
                         .clicked;
    const bool edit =
        text_button(ui, design_rect(origin, 392 - width, 137, 392, 158), "Ed&it...", ButtonKind::normal, false).clicked;
    // The folder text is stored first because for_category is given the working copy and not the
    // text buffer. Setting category_editor is all it takes to open the window; "New" starts it
    // from a default editor.
    if (add || edit) {
        opt::apply_category_folder(state);
        state.category_editor = add ? model::CategoryEditor{}
                                    : model::CategoryEditor::for_category(opt::selected_category(state), state.working,
                                                                          state.downloads_folder);
    }
}

// `key` has to be the state's current selection: the captions and file types come from it, while
// the folder text and apply_category_folder go by the state alone.
void folder_row(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin, const model::Category& key) {
    const std::string label = model::category_label(key);
    const auto& text = theme::active_palette().text;
    // The captions carry access marks: an '&' of the name is doubled.
    std::string marked_label;
    // A category named "Q&A" becomes "Q&&A" here. The undoubled label is kept for the picker's
    // subject.
    for (const char c : label) marked_label += c == '&' ? std::string("&&") : std::string(1, c);
    constexpr std::string_view types_sentence =
        "&Automatically put in \"{category}\" category the following file types:";
    const auto types = read_only_field(ui, design_rect(origin, 31, 185, 393, 208), key.description());
    // The field is drawn before its caption because the caption is tied to it by the id the field
    // returns.
    edit::winui::field_caption(ui, types.id, origin.x + 31, origin.y + 178, with_category(types_sentence, marked_label),
                               types_sentence, text, true);
    constexpr std::string_view folder_sentence = "Default download &directory for \"{category}\" category";
    const float browse_width = caption_width(ui, "&Browse", 160);
    const bool browse =
        text_button(ui, design_rect(origin, 392 - browse_width, 240, 392, 261), "&Browse", ButtonKind::normal, false)
            .clicked;
    // The field takes the room the button leaves: with a button 100 wide it ends at 392 - 100 - 7
    // = 285, which keeps a gap of 7 before the button at 292.
    const auto folder =
        edit_field(ui, design_rect(origin, 31, 239, 392 - browse_width - 7, 262), state.category_folder_text, true);
    edit::winui::field_caption(ui, folder.id, origin.x + 30, origin.y + 230, with_category(folder_sentence, marked_label),
                               folder_sentence, text, true);
    if (browse) {
        pickers::RecipeFill fill;
        fill.subject = label;
        // Only the copy handed to the picker is trimmed; the field keeps the text as it was typed.
        fill.folder = std::string(i18n::trim_unicode_space(state.category_folder_text));
        if (auto request = pickers::request_for(folder_pick, fill)) pickers::winui::pick(ui, folder_pick, *request);
    }
    // Asked for in every frame and not only after a click, so that an answer arriving in a later
    // frame is still taken. It replaces whatever the field held.
    if (auto chosen = pickers::winui::pick_answer(ui, folder_pick))
        state.category_folder_text = folder_text(*chosen);
    // Comes after both the field and the picker's answer, so a folder from either source reaches
    // the working copy in the same frame.
    opt::apply_category_folder(state);

    const std::string change_on_last = with_category("Change &folder for \"{category}\" category on last selected", label);
    buttons::winui::check_box(ui, state.working.change_folder_on_last, origin.x + 33, origin.y + 271, change_on_last,
                              true, origin.x + 398);
}

void file_switches(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    // Both switches are bound directly to the working copy, and nothing else on the page depends
    // on them, so a change needs no handling here.
    const auto creation = buttons::winui::check_box(ui, state.working.set_creation_date, origin.x + 33, origin.y + 306,
                                                    "&Set file creation date as provided by the server", true);
    memory::tr_hover(ui, creation, true,
                     "Linux keeps no creation date that a program can set: the file gets the server's date as its "
                     "modification time.");
    const auto mark = buttons::winui::check_box(ui, state.working.mark_downloads, origin.x + 33, origin.y + 329,
                                                "&Mark downloaded files as coming from the internet", true);
    memory::tr_hover(ui, mark, true,
                     "Marked files carry the address they came from in their extended attributes "
                     "(user.xdg.origin.url, user.xdg.referrer.url), which file managers can show. Unticked, no "
                     "download is marked.");
}

// Every connection writes straight into the final file: these controls
// only say so, greyed.
void temporary_group(memory::WidgetUi& ui, memory::Point origin) {
    group_box(ui, origin.x, origin.y, 21, 356, 380, 96, "Temporary directory");
    const float browse_width = caption_width(ui, "B&rowse", 160);
    text_button(ui, design_rect(origin, 390 - browse_width, 372, 390, 393), "B&rowse", ButtonKind::disabled, false);
    // The note is a local string made anew in each frame, so the greyed field has no setting
    // behind it.
    std::string note = i18n::tr("Not used: file parts are written next to the file");
    edit_field(ui, design_rect(origin, 30, 371, 390 - browse_width - 6, 394), note, false);
    paragraphs::winui::paragraph(ui, origin.x + 30, origin.y + 409,
                                 i18n::tr("Harvel writes every connection straight into the final\nfile (a sparse part "
                                          "file next to it), so no temporary directory and no\nassembling step are "
                                          "needed."),
                                 theme::active_palette().text_disabled, origin.x + 398, 13);
}

}  // namespace

void save_to_page(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    page_heading(ui, origin.x, origin.y, icons::DrawnIcon::page_save_to, "Categories, file types, folders", true, 201,
                 58, 400);
    group_box(ui, origin.x, origin.y, 21, 94, 380, 201, "Save To...");
    category_row(ui, state, origin);
    // selected_category must be read after category_row has run. Read earlier, it would give the
    // old category's file types and captions in the frame of a change, next to the new selection's
    // folder text.
    folder_row(ui, state, origin, opt::selected_category(state));
    file_switches(ui, state, origin);
    temporary_group(ui, origin);
    // Beside the window's own OK, Cancel and Help, which begin at 188.
    if (text_button(ui, design_rect(origin, 7, 477, 180, 498), "R&estore the built-in categories", ButtonKind::normal,
                    false)
            .clicked) {
        // The click only stores the folder text and raises the question. The categories are
        // restored in run_category_windows, and only if the question is confirmed.
        opt::apply_category_folder(state);
        state.restore_question = true;
    }
}

}  // namespace harvel::ui::options
